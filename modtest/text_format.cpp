// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_format.h"

QString hexText(int value, int digits) {
    if (digits < 1 || digits > 4) return {};
    // The mask keeps only the low 4*digits bits, so a negative value wraps: hexText(-1, 2) gives
    // "FF".
    const unsigned masked = static_cast<unsigned>(value) & ((1u << (4 * digits)) - 1);
    return QStringLiteral("%1").arg(masked, digits, 16, QLatin1Char('0')).toUpper();
}

int hexDigitValue(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    // 255 lies outside 0..15, so a caller can tell a non-digit apart from every hex digit.
    return 255;
}

QString timeStampText(const QTime& time) {
    return QStringLiteral("%1:%2:%3:%4 > ")
        .arg(time.hour())
        .arg(time.minute())
        .arg(time.second())
        .arg(time.msec());
}
