// SPDX-License-Identifier: GPL-3.0-or-later
// Time on the listened line, from its rate and character framing.
#pragma once

#include <cstdint>

namespace buslisten {

struct LineTiming {
    int64_t characterUs = 0; // one character on the wire
    // The silence that ends a MODBUS RTU frame: 3.5 characters, 1750 us
    // above 19200 bit/s (the serial-line guide's fixed value).
    int64_t frameGapUs = 0;
    // A silence after which bytes still waiting to complete a frame never
    // will: long enough for any pause a USB adapter or a network puts into a
    // frame, 100 ms or 10 characters, the longer.
    int64_t giveUpUs = 0;
};

// `bitsPerCharacter`: start, data, parity and stop bits (10 for 8N1).
LineTiming lineTimingFor(int32_t baud, int bitsPerCharacter = 10);

} // namespace buslisten
