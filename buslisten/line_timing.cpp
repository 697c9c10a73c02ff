// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/line_timing.h"

#include <algorithm>

namespace buslisten {

LineTiming lineTimingFor(int32_t baud, int bitsPerCharacter) {
    LineTiming timing;
    // A rate of 0 or below counts as 1 bit/s, keeping the division defined.
    const int64_t rate = std::max<int32_t>(baud, 1);
    // At 9600 bit/s and 10 bits a character: 1041 us a character, a frame gap of 1041 * 7 / 2 =
    // 3643 us, and a give-up of 100 ms.
    timing.characterUs = std::max<int64_t>(1, int64_t{bitsPerCharacter} * 1000000 / rate);
    timing.frameGapUs = baud > 19200 ? 1750 : timing.characterUs * 7 / 2;
    timing.giveUpUs = std::max<int64_t>(100000, timing.characterUs * 10);
    return timing;
}

} // namespace buslisten
