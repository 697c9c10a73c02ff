// SPDX-License-Identifier: GPL-3.0-or-later
// The DCON decoders shared by every operation.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dcon/decoders.h"

using namespace modproto::dcon;

namespace {

// Lets a string literal be handed to decoders that read raw unsigned bytes.
const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// Only '0'-'9' and 'A'-'F' give 0 to 15, and '-' gives 16. Every other byte gives 255, lower-case
// hex letters included. '/', ':' and '@' sit just outside the digit and letter ranges, so they
// check both bounds.
TEST(HexCharValue, DigitsUpperCaseLettersAndMinus) {
    const std::pair<char, int> cases[] = {{'0', 0},   {'9', 9},    {'A', 10},  {'F', 15},
                                          {'-', 16},  {'a', 255},  {'f', 255}, {'G', 255},
                                          {'/', 255}, {':', 255},  {'@', 255}, {'+', 255},
                                          {' ', 255}, {'\r', 255}, {'\0', 255}};
    for (auto [c, value] : cases)
        EXPECT_EQ(hexCharValue(static_cast<uint8_t>(c)), value) << c;
    // A byte above 0x7F also gives 255.
    EXPECT_EQ(hexCharValue(0xC0), 255);
}

// The field is high*16 + low, cut to 8 bits, so '9','6' gives 9*16 + 6 = 0x96.
TEST(TwoDigitField, HighDigitFirstKeptInEightBits) {
    EXPECT_EQ(twoDigitField('9', '6'), 0x96);
    EXPECT_EQ(twoDigitField('0', 'A'), 0x0A);
    EXPECT_EQ(twoDigitField('F', 'F'), 0xFF);
    // Not digits: a meaningless byte, never more than 8 bits.
    EXPECT_EQ(twoDigitField('1', '-'), 0x20); // 1*16 + 16
    EXPECT_EQ(twoDigitField('x', '0'), 0xF0); // 255*16 mod 256
    EXPECT_EQ(twoDigitField('x', 'x'), 0xEF); // 255*17 mod 256
}

// Only a leading '-' makes the value negative. The four bytes after the sign are read as decimal,
// so "-0000" gives plain 0.
TEST(ParseSignedValue, SignThenFourDecimalDigits) {
    const std::pair<const char*, int> cases[] = {
        {"+0123", 123}, {"-0500", -500}, {"+9999", 9999}, {"-9999", -9999},
        {"+0000", 0},   {"-0000", 0},    {" 0042", 42},   {"90042", 42}}; // any non-"-" is positive
    for (auto [text, value] : cases) {
        const auto parsed = parseSignedValue(bytes(text));
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
}

// A non-decimal byte in any of the four digit places gives no value. This holds for hex letters of
// either case, a second sign, a space or a CR.
TEST(ParseSignedValue, ANonDecimalDigitIsAnError) {
    for (const char* text : {"+12A4", "+12a4", "+-123", "+012 ", "-000F", "+\r000"})
        EXPECT_FALSE(parseSignedValue(bytes(text)).has_value()) << text;
}

// Code n stands for rates[n - 1], so code 6 is 9600. codeForBaud inverts this over the ten rates.
TEST(BaudCodes, TheTenRatesBothWays) {
    const std::array<int32_t, 10> rates = {300,  600,   1200,  2400,  4800,
                                           9600, 19200, 38400, 57600, 115200};
    for (uint8_t code = 1; code <= 10; ++code) {
        EXPECT_EQ(baudForCode(code), rates[code - 1]) << int(code);
        EXPECT_EQ(codeForBaud(rates[code - 1]), code);
    }
    // 0 stands for "no rate" in both directions: codes outside 1..10 give rate 0, and rates not in
    // the table give code 0.
    for (uint8_t code : {0x00, 0x0B, 0x10, 0x60, 0xFF})
        EXPECT_EQ(baudForCode(code), 0) << int(code);
    for (int32_t rate : {0, 14400, 230400, -9600})
        EXPECT_EQ(codeForBaud(rate), 0) << rate;
}

// Codes are rewritten in place up to the first 0. 7 is row 2, column 1 (6 + 1), so it becomes
// 0x21, and 12 becomes 0x26. The 3 and 4 after the zero keep their values.
TEST(TranslateKeyCodes, StopsAtTheFirstZero) {
    uint8_t codes[] = {7, 12, 0, 3, 4};
    translateKeyCodes(codes, 5);
    EXPECT_EQ(std::vector<uint8_t>(codes, codes + 5), (std::vector<uint8_t>{0x21, 0x26, 0, 3, 4}));

    uint8_t offKeypad[] = {31, 2}; // a key above 30 does not stop the others
    translateKeyCodes(offKeypad, 2);
    // Key 31 turns into 0, but that 0 does not end the walk: the 2 after it still becomes 0x12.
    EXPECT_EQ(offKeypad[0], 0);
    EXPECT_EQ(offKeypad[1], 0x12);
}

} // namespace
