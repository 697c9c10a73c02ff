// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec.h"

#include <QList>

#include <cp1251.h>

namespace Cp1251 {

QByteArray encode(const QString& text) {
    QByteArray bytes;
    // The reserve uses the UTF-16 length, which is never less than the number of code points and
    // so never less than the bytes written.
    bytes.reserve(text.size());
    // The loop works on code points, so a character outside the BMP becomes a single '?' rather
    // than two.
    for (char32_t character : text.toUcs4())
        bytes += cp1251::fromCodePoint(character).value_or('?');
    return bytes;
}

bool canEncode(const QString& text) {
    for (char32_t character : text.toUcs4())
        if (!cp1251::fromCodePoint(character)) return false;
    return true;
}

QString decode(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes)
        text += QChar(static_cast<char16_t>(cp1251::toCodePoint(static_cast<unsigned char>(byte))));
    return text;
}

QString decodeBuffer(const char* buffer, int size) {
    int length = 0;
    // When no zero byte appears, the scan stops at size, so an unterminated buffer is read only up
    // to size bytes.
    while (length < size && buffer[length] != '\0')
        ++length;
    return decode(QByteArray(buffer, length));
}

} // namespace Cp1251
