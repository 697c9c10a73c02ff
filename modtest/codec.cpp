#include "codec.h"

#include <QTextCodec>

namespace Cp1251 {
namespace {

QTextCodec& Codec() {
    static QTextCodec* codec = QTextCodec::codecForName("windows-1251");
    Q_ASSERT(codec);
    return *codec;
}

} // namespace

QByteArray Encode(const QString& text) {
    return Codec().fromUnicode(text);
}

bool CanEncode(const QString& text) {
    return Codec().canEncode(text);
}

QString Decode(const QByteArray& bytes) {
    return Codec().toUnicode(bytes);
}

QString DecodeBuffer(const char* buffer, int size) {
    int length = 0;
    while (length < size && buffer[length] != '\0')
        ++length;
    return Decode(QByteArray(buffer, length));
}

} // namespace Cp1251
