// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec.h"
#include "settings/port_tables.h"
#include "settings/strict_int.h"
#include "text_format.h"

#include <gtest/gtest.h>

namespace {

// Digits are upper case and zero-padded to the given width. A wider value keeps only its low
// digits (0x123 at 2 gives "23"). Widths of 0, -1 and 5 give an empty string.
TEST(HexText, GivenNumberOfUpperCaseDigitsZeroPadded) {
    const struct {
        int value, digits;
        const char* text;
    } cases[] = {{1, 2, "01"},  {255, 2, "FF"},      {0x1F, 2, "1F"}, {0xABC, 4, "0ABC"},
                 {0xF, 1, "F"}, {0xFFFF, 4, "FFFF"}, {0, 3, "000"},   {0x123, 2, "23"},
                 {5, 0, ""},    {5, 5, ""},          {5, -1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(hexText(c.value, c.digits), QString::fromLatin1(c.text))
            << c.value << "/" << c.digits;
}

// Lower-case letters and the neighbours of the digit and letter ranges all give 255.
TEST(HexDigitValue, UpperCaseDigitsOnly) {
    EXPECT_EQ(hexDigitValue(u'0'), 0);
    EXPECT_EQ(hexDigitValue(u'9'), 9);
    EXPECT_EQ(hexDigitValue(u'A'), 10);
    EXPECT_EQ(hexDigitValue(u'F'), 15);
    for (char16_t c : {u'a', u'f', u'G', u' ', u'/', u':', u'@'})
        EXPECT_EQ(hexDigitValue(c), 255);
}

// Fields are plain numbers without zero padding, joined by colons and followed by " > ".
TEST(TimeStampText, PlainNumbersJoinedByColons) {
    EXPECT_EQ(timeStampText(QTime(9, 5, 7, 42)), "9:5:7:42 > ");
    EXPECT_EQ(timeStampText(QTime(0, 0, 0, 0)), "0:0:0:0 > ");
    EXPECT_EQ(timeStampText(QTime(23, 59, 59, 999)), "23:59:59:999 > ");
    EXPECT_EQ(timeStampText(QTime(12, 30, 5, 100)), "12:30:5:100 > ");
}

// Accepted forms: an optional sign, leading spaces, leading zeros, and the full 32-bit range.
TEST(ParseStrictInt, WholeDecimalNumbersOnly) {
    const std::pair<const char*, int> good[] = {{"0", 0},
                                                {"-5", -5},
                                                {"+7", 7},
                                                {"  12", 12},
                                                {"007", 7},
                                                {"2147483647", 2147483647},
                                                {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : good)
        EXPECT_EQ(parseStrictInt(QString::fromLatin1(text)), value) << text;
    // Refused forms: empty or blank text, a bare sign, trailing or inner spaces, a value one past
    // either end of the range, a hex prefix, a fraction and a non-ASCII byte.
    for (const char* text : {"", " ", "-", "1a", "12 ", "1 2", "2147483648", "-2147483649",
                             "99999999999999999999", "0x10", "1.0", "\xd9"})
        EXPECT_EQ(parseStrictInt(QString::fromLatin1(text)), std::nullopt) << text;
    // The message quotes the refused text exactly as given.
    EXPECT_EQ(conversionErrorText(QStringLiteral("1a")),
              QStringLiteral("'1a' is not a valid integer value."));
}

// portName gives "COM4" for 4 and "None" for 0 and 5.
TEST(PortTables, NamesRatesAndTheirEnds) {
    EXPECT_EQ(portName(0), "None");
    EXPECT_EQ(portName(4), "COM4");
    EXPECT_EQ(portName(5), "None");
    // The nine rates at indices 1..9 skip 4800, so the text "4800" maps to index 0, just as empty
    // text does.
    const int rates[] = {300, 600, 1200, 2400, 9600, 19200, 38400, 57600, 115200};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(baudTable(i), rates[i - 1]);
        EXPECT_EQ(speedIndexOfRateText(QString::number(rates[i - 1])), i);
    }
    // Indices past either end clamp: 0 gives the first rate and 10 gives the last.
    EXPECT_EQ(baudTable(0), 300);
    EXPECT_EQ(baudTable(10), 115200);
    EXPECT_EQ(speedIndexOfRateText("4800"), 0);
    EXPECT_EQ(speedIndexOfRateText(""), 0);
}

// decodeBuffer reads at most the given size and stops early at a zero byte. The four-byte buffer
// has no terminator, so all four bytes are decoded.
TEST(Cp1251, BufferTextStopsAtZeroOrSize) {
    const char full[4] = {'\xcf', 'A', 'B', 'C'}; // no terminator anywhere
    EXPECT_EQ(Cp1251::decodeBuffer(full, 4), QString::fromUtf8("ПABC"));
    // Decoding ends at the first 0, so the 'X' after it is never read.
    const char shorter[6] = {'O', 'P', 0, 'X', 0, 0};
    EXPECT_EQ(Cp1251::decodeBuffer(shorter, 6), "OP");
    EXPECT_EQ(Cp1251::encode(QString::fromUtf8("Ж€")), QByteArray("\xc6\x88"));
}

// Every byte except 0x98 decodes to exactly one character, which reports as encodable and encodes
// back to that same byte.
TEST(Cp1251, EveryAssignedByteCrossesBothWays) {
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98) continue; // unassigned: reads as '?'
        const QByteArray one(1, static_cast<char>(byte));
        const QString text = Cp1251::decode(one);
        EXPECT_EQ(text.size(), 1) << byte;
        EXPECT_TRUE(Cp1251::canEncode(text)) << byte;
        EXPECT_EQ(Cp1251::encode(text), one) << byte;
    }
    EXPECT_EQ(Cp1251::decode(QByteArray("\x98")), "?");
}

// Each character with no Windows-1251 byte becomes a single '?'. This includes the emoji, which
// takes two UTF-16 units in a QString.
TEST(Cp1251, CharactersWithoutAByteBecomeOneQuestionMarkEach) {
    const QString text = QString::fromUtf8("aé名😀b"); // the last but one outside the BMP
    EXPECT_FALSE(Cp1251::canEncode(text));
    EXPECT_EQ(Cp1251::encode(text), QByteArray("a???b"));
}

} // namespace
