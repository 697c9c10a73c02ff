#include "tracedecode/frame_text.h"

#include <cp1251.h>

namespace tracedecode {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The ASCII names of the control characters 0..31.
const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "ETB", "CAN",
                                       "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

} // namespace

std::string frameHex(std::string_view bytes) {
    std::string text(bytes.empty() ? 0 : bytes.size() * 3 - 1, ' ');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i * 3] = kDigits[byte >> 4];
        text[i * 3 + 1] = kDigits[byte & 0x0F];
    }
    return text;
}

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
        if (byte >= 32 && byte != 127) continue;
        flushPrintable(i);
        text += '<';
        text += byte == 127 ? "DEL" : kControlNames[byte];
        text += '>';
        printableFrom = i + 1;
    }
    flushPrintable(bytes.size());
    return text;
}

std::string hexText(int value, int digits) {
    if (digits < 1 || digits > 4) return {};
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0x0F];
    return text;
}

} // namespace tracedecode
