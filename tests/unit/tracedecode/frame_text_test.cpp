// SPDX-License-Identifier: GPL-3.0-or-later
// A frame's bytes as hexadecimal and as text: every byte value, alone and in
// one frame with all the others. The Windows-1251 half is checked against the
// system's iconv, an implementation of the character set other than ours.
#include <tracedecode/frame_text.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <iconv.h>
#include <string>

namespace {

// The ASCII names of the control characters, by byte.
const std::array<const char*, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// What one Windows-1251 byte is in UTF-8, by iconv; "?" for the byte the set
// leaves unassigned.
std::string iconvUtf8(unsigned char byte) {
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inAt = in;
    char* outAt = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1)) return "?";
    return std::string(out, sizeof out - outLeft);
}

std::string expectedText(unsigned char byte) {
    if (byte < kControlNames.size()) return std::string("<") + kControlNames[byte] + ">";
    if (byte == 0x7F) return "<DEL>";
    if (byte < 0x80) return std::string(1, static_cast<char>(byte));
    return iconvUtf8(byte);
}

} // namespace

TEST(FrameText, EveryByteValueAloneAndInOneFrame) {
    std::string frame, text, hex;
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        SCOPED_TRACE(value);
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(tracedecode::frameText(one), expectedText(byte));
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", value);
        EXPECT_EQ(tracedecode::frameHex(one), digits);
        frame += one;
        text += expectedText(byte);
        hex += (value == 0 ? "" : " ") + std::string(digits);
    }
    EXPECT_EQ(tracedecode::frameText(frame), text);
    EXPECT_EQ(tracedecode::frameHex(frame), hex);
}

TEST(FrameText, ControlNamesSitBetweenRunsOfText) {
    EXPECT_EQ(tracedecode::frameText("$01M\r"), "$01M<CR>");
    EXPECT_EQ(tracedecode::frameText("\x16\x1F\x16"), "<SYN><US><SYN>");
    EXPECT_EQ(tracedecode::frameText("\xCF\x1F\xE0"), "П<US>а");
    EXPECT_EQ(tracedecode::frameText(""), "");
    EXPECT_EQ(tracedecode::frameHex(""), "");
}
