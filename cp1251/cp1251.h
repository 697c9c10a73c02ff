// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251, the character set the modules hold, and UTF-8, what a
// terminal and a command line speak: the one non-Qt place where texts cross
// between the two (the simulator's display report, the command-line tool's
// names and LCD lines, the trace decoder's text of a frame), and the
// character table behind the program's own conversions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cp1251 {

// Every byte becomes its character; 0x98, which the set leaves unassigned,
// becomes '?'.
std::string toUtf8(std::string_view bytes);

// The Windows-1251 bytes of a UTF-8 text; nullopt when the text is not
// UTF-8 or holds a character the set has no byte for.
std::optional<std::string> fromUtf8(std::string_view text);

// One character's byte; nullopt when the set has none for it.
std::optional<char> fromCodePoint(char32_t character);
// One byte's character (0x98, unassigned, is '?').
char32_t toCodePoint(unsigned char byte);

} // namespace cp1251
