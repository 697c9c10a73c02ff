// The time stamp of a logged read: local time, ISO 8601 with milliseconds
// ("2026-12-17T03:50:01.123"), which spreadsheets and scripts read as is.
#pragma once

#include <string>

namespace modctl {

std::string timeStampNow();

} // namespace modctl
