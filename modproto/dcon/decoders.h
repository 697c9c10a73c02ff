// SPDX-License-Identifier: LGPL-2.1-or-later
// The small decoders every DCON operation shares: hexadecimal characters,
// two-digit fields, signed analog values, baud codes and key codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace modproto::dcon {

inline constexpr uint8_t kMinusCharValue = 16;
inline constexpr uint8_t kNotHexCharValue = 255;

// "0".."9" -> 0..9, "A".."F" -> 10..15, "-" -> 16, anything else (lower-case
// letters included) -> 255.
constexpr uint8_t hexCharValue(uint8_t c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c == '-') return kMinusCharValue;
    return kNotHexCharValue;
}

// Two characters as one byte, high digit first, kept in 8 bits. A character
// that is not a digit gives a meaningless byte, not an error: modules are
// trusted to send digits in these fields.
constexpr uint8_t twoDigitField(uint8_t high, uint8_t low) {
    return static_cast<uint8_t>(hexCharValue(high) * 16 + hexCharValue(low));
}

// A sign character and four decimal digits ("+0123", "-0500"). Any first
// character other than "-" means positive. Empty when a digit is not 0..9.
std::optional<int16_t> parseSignedValue(const uint8_t* fiveChars);

// DCON baud code 01..0A -> bit/s; 0 for any other code.
int32_t baudForCode(uint8_t code);
// bit/s -> DCON baud code 01..0A; 0 when the rate is not one of the ten.
uint8_t codeForBaud(int32_t baud);

// Translates key numbers to row/column codes in place, in order, stopping
// at the first code that is 0. A number off the keypad (a panel fault or a
// garbled reply) becomes 0, never another key's code.
void translateKeyCodes(uint8_t* codes, std::size_t count);

} // namespace modproto::dcon
