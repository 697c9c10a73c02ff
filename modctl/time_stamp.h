// SPDX-License-Identifier: GPL-3.0-or-later
// The time stamp of a logged read: local time, ISO 8601 with milliseconds
// and the offset from UTC ("2026-12-17T03:50:01.123+03:00"), which
// spreadsheets and scripts read as is, and which stays unambiguous across a
// change of daylight-saving time or of the machine's time zone.
#pragma once

#include <chrono>
#include <string>

namespace modctl {

std::string timeStamp(std::chrono::system_clock::time_point when);
inline std::string timeStampNow() {
    return timeStamp(std::chrono::system_clock::now());
}

} // namespace modctl
