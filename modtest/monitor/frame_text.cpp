/*
 * Turns a frame's bytes into the monitor's two display forms. FrameHex writes two hex digits per
 * byte into a string that starts filled with spaces. FrameText copies runs of printable bytes
 * through Cp1251::Decode and replaces each control byte with its name in angle brackets.
 */
#include "frame_text.h"

#include "codec.h"

namespace {

// The ASCII names of the control characters 0..31.
const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "ETB", "CAN",
                                       "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

} // namespace

QString FrameHex(const QByteArray& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Three characters per byte, less the separator after the last one: 5 bytes give 14
    // characters. The spaces left between the digit pairs are the separators, and an empty array
    // gives an empty string instead of a length of -1.
    QString text(bytes.isEmpty() ? 0 : bytes.size() * 3 - 1, u' ');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i * 3] = QLatin1Char(kDigits[byte >> 4]);
        text[i * 3 + 1] = QLatin1Char(kDigits[byte & 0x0F]);
    }
    return text;
}

QString FrameText(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    qsizetype printableFrom = 0;
    // Decodes the pending run [printableFrom, end) in one call, and adds nothing when the run is
    // empty, as between two adjacent control bytes.
    const auto flushPrintable = [&](qsizetype end) {
        if (end > printableFrom)
            text += Cp1251::Decode(bytes.mid(printableFrom, end - printableFrom));
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Bytes 32..126 and 128..255 extend the current run, while 0..31 and 127 end it. For
        // "$01M\r", the run "$01M" is flushed at i=4, "<CR>" follows, and printableFrom becomes 5.
        if (byte >= 32 && byte != 127) continue;
        flushPrintable(i);
        text += u'<';
        // The table covers only 0..31, so DEL is named here.
        text += QLatin1String(byte == 127 ? "DEL" : kControlNames[byte]);
        text += u'>';
        printableFrom = i + 1;
    }
    // Flushes the printable run after the last control byte.
    flushPrintable(bytes.size());
    return text;
}
