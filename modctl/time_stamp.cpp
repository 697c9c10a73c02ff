// SPDX-License-Identifier: GPL-3.0-or-later
#include "time_stamp.h"

#include <cstdio>
#include <ctime>

namespace modctl {

std::string timeStamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(when));
    // Floored, not truncated, so the milliseconds stay 0..999 for times before 1970 too; 1.250 s
    // gives 1 s and 250 ms.
    const auto millis = duration_cast<milliseconds>(when - floor<std::chrono::seconds>(when));
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[48];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // tm_gmtoff counts seconds east of UTC: -12600 gives -210 minutes, which is written "-03:30"
    // from magnitude 210 (3 hours, 30 minutes).
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(text + n, sizeof text - n, ".%03d%c%02ld:%02ld", static_cast<int>(millis.count()),
                  offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

} // namespace modctl
