// SPDX-License-Identifier: GPL-3.0-or-later
// Number fields of DCON requests and replies: fixed-width upper-case
// hexadecimal and decimal digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modsim {

// `value` as `digits` upper-case hexadecimal digits (high digit first).
std::string hexField(uint32_t value, int digits);
// The whole field as hexadecimal; upper-case only, every character a digit.
std::optional<uint32_t> parseHexField(std::string_view field);
// The whole field as decimal digits.
std::optional<uint32_t> parseDecimalField(std::string_view field);
// A sign ("+" or "-") and four decimal digits, as the analog values travel.
std::optional<int16_t> parseSignedField(std::string_view field);
std::string signedField(int value); // "%+05d"

// DCON baud code 01..0A to bit/s and back; nothing for other codes or rates.
std::optional<int32_t> baudOfCode(uint32_t code);
std::optional<uint32_t> codeOfBaud(int32_t baud);

} // namespace modsim
