// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_text.h"

#include <array>
#include <cstdio>

namespace modsim {

namespace {
// Index i holds the rate for DCON code i + 1, so code 06 is 9600.
constexpr std::array<int32_t, 10> kRates{300,  600,   1200,  2400,  4800,
                                         9600, 19200, 38400, 57600, 115200};

std::optional<uint32_t> parseField(std::string_view field, uint32_t base) {
    // Eight digits fit a uint32_t in either base (FFFFFFFF, 99999999), so the accumulation below
    // cannot overflow.
    if (field.empty() || field.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : field) {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        // Rejects A to F in a decimal field; lower-case letters already fell to the branch above.
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
    }
    return value;
}
} // namespace

std::string hexField(uint32_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    // Fills from the last digit backward, so higher digits of value are dropped; for example,
    // 0x1AB in two digits is "AB".
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = kHex[value & 0xF];
    return out;
}

std::optional<uint32_t> parseHexField(std::string_view field) {
    return parseField(field, 16);
}
std::optional<uint32_t> parseDecimalField(std::string_view field) {
    return parseField(field, 10);
}

std::optional<int16_t> parseSignedField(std::string_view field) {
    // Four digits keep the magnitude at most 9999, inside int16_t; for example, "-0042" gives -42.
    if (field.size() != 5 || (field[0] != '+' && field[0] != '-')) return std::nullopt;
    const auto magnitude = parseDecimalField(field.substr(1));
    if (!magnitude) return std::nullopt;
    return static_cast<int16_t>(field[0] == '-' ? -static_cast<int>(*magnitude)
                                                : static_cast<int>(*magnitude));
}

std::string signedField(int value) {
    char text[16];
    // The width 5 counts the sign, so 42 becomes "+0042" and -7 becomes "-0007".
    std::snprintf(text, sizeof text, "%+05d", value);
    return text;
}

std::optional<int32_t> baudOfCode(uint32_t code) {
    // Codes start at 1, so 0 and anything past the table's ten entries yield nothing.
    if (code < 1 || code > kRates.size()) return std::nullopt;
    return kRates[code - 1];
}

std::optional<uint32_t> codeOfBaud(int32_t baud) {
    for (std::size_t i = 0; i < kRates.size(); ++i)
        if (kRates[i] == baud) return static_cast<uint32_t>(i + 1);
    return std::nullopt;
}

} // namespace modsim
