// SPDX-License-Identifier: GPL-3.0-or-later
// How a frame's bytes are shown, whatever the protocol.
#pragma once

#include <string>
#include <string_view>

namespace tracedecode {

// Two upper-case digits per byte, separated by spaces: "24 30 31 4D 0D".
std::string frameHex(std::string_view bytes);

// The bytes as UTF-8 text: printable characters as themselves (Windows-1251,
// as the modules send them), control characters by their names in angle
// brackets: "$01M<CR>", "<NUL><ETX>".
std::string frameText(std::string_view bytes);

// `digits` (1 to 4) upper-case hexadecimal digits of `value`, zero-padded.
std::string hexText(int value, int digits);

} // namespace tracedecode
