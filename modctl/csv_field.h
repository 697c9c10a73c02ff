// SPDX-License-Identifier: GPL-3.0-or-later
// One field of a CSV line as RFC 4180 writes it: as it is, or, when it holds
// a comma, a quote or a line break, in quotes with its quotes doubled.
#pragma once

#include <string>

namespace modctl {

inline std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace modctl
