/*
 * Parses text strictly as a 32-bit integer and throws EConvertError, quoting the whole text, on
 * anything that does not parse.
 */
#include "strict_int.h"

#include <limits>

EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

int StrToInt(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    const int firstDigit = i;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c.unicode() - u'0');
        // Stopping just past INT_MAX keeps the long long from overflowing on long digit runs, yet
        // still lets "-2147483648" through.
        if (value > 1LL + std::numeric_limits<int>::max()) break;
    }
    if (negative) value = -value;
    // Trailing characters, no digits at all, or a value outside int all fail: " -5" gives -5,
    // while "5 " and "-" throw.
    if (i != text.size() || i == firstDigit || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int>(value);
}
