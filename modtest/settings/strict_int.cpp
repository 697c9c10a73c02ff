// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/strict_int.h"

#include "message_box.h"

#include <limits>

// Example: "  -2147483648" collects 2147483648, which the loop still accepts, and negation gives
// exactly INT_MIN. "2147483648" is rejected because it exceeds INT_MAX.
std::optional<int> parseStrictInt(const QString& text) {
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
        // Stopping once the value passes INT_MAX+1 keeps the long long from overflowing; the break
        // leaves i short of the text's end, so the text is rejected.
        if (value > 1LL + std::numeric_limits<int>::max()) break;
    }
    if (negative) value = -value;
    // Rejects an empty text, a sign with no digits, blanks or any other character after the
    // digits, and values out of range.
    if (i != text.size() || i == firstDigit || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

QString conversionErrorText(const QString& text) {
    return QStringLiteral("'%1' is not a valid integer value.").arg(text);
}

std::optional<int> takeInt(const QString& text) {
    const std::optional<int> value = parseStrictInt(text);
    // The box appears once for each failed call.
    if (!value) showMessage(conversionErrorText(text));
    return value;
}
