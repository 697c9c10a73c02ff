// SPDX-License-Identifier: GPL-3.0-or-later
// Texts a module wrote into a caller buffer (no terminator, Windows-1251) as
// UTF-8 for the terminal.
#pragma once

#include <cp1251.h>

#include <cstring>
#include <string>

namespace modctl {

inline std::string moduleBufferText(const char* buffer, std::size_t size) {
    return cp1251::toUtf8(std::string(buffer, strnlen(buffer, size)));
}

} // namespace modctl
