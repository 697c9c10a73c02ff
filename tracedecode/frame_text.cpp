// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracedecode/frame_text.h"

#include <cp1251.h>

#include <iterator>

namespace tracedecode {

namespace {

// Indexed by a nibble 0..15.
constexpr char kDigits[] = "0123456789ABCDEF";

// The ASCII names of the control characters 0..31, indexed by the byte: the
// size check makes a missing name a compile error, not a read past the end.
constexpr std::string_view kControlNames[] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
static_assert(std::size(kControlNames) == 32, "one name per control character 0..31");

// DEL is the one control character named outside 0..31.
constexpr unsigned char kDelete = 0x7F;

} // namespace

// Makes 3n - 1 characters already spaced, then writes two digits at i * 3: two bytes give "24 30".
// Empty input gives "" and avoids the size wrapping below zero.
std::string frameHex(std::string_view bytes) {
    std::string text(bytes.empty() ? 0 : bytes.size() * 3 - 1, ' ');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i * 3] = kDigits[byte >> 4];
        text[i * 3 + 1] = kDigits[byte & 0x0F];
    }
    return text;
}

// Runs of printable bytes are passed to cp1251::toUtf8 whole. printableFrom marks where the
// current run began, and each control byte closes the run before its name is added.
std::string frameText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t printableFrom = 0;
    const auto flushPrintable = [&](std::size_t end) {
        if (end > printableFrom)
            text += cp1251::toUtf8(bytes.substr(printableFrom, end - printableFrom));
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Bytes 32 and up, other than DEL, stay in the run, including 0x80..0xFF.
        if (byte >= std::size(kControlNames) && byte != kDelete) continue;
        flushPrintable(i);
        text += '<';
        text += byte == kDelete ? std::string_view("DEL") : kControlNames[byte];
        text += '>';
        printableFrom = i + 1;
    }
    flushPrintable(bytes.size());
    return text;
}

// Fills from the rightmost digit, shifting `value` by 4 each time: (26, 2) gives "1A". Digits
// beyond `digits` are dropped: (0x1FF, 2) gives "FF". A count outside 1..4 gives "".
std::string hexText(int value, int digits) {
    if (digits < 1 || digits > 4) return {};
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0x0F];
    return text;
}

} // namespace tracedecode
