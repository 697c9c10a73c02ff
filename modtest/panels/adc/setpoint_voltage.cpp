// SPDX-License-Identifier: GPL-3.0-or-later
#include "setpoint_voltage.h"

#include "settings/strict_int.h"

std::optional<int> setpointVoltage(const QString& shown) {
    bool negative = false;
    QString digits;
    if (shown.startsWith(u'-') || shown.startsWith(u'+')) {
        negative = shown.startsWith(u'-');
        // With a sign, a "0" takes the sign's place, so "-0150" becomes "00150", which parses to
        // 150 and is then negated to -150.
        digits = QStringLiteral("0") + shown.mid(1, 4);
    } else {
        digits = shown.left(4);
    }
    // Only trailing blanks are dropped: "-5   " leaves "05". Blanks further in fail the digit
    // check below.
    while (digits.endsWith(u' '))
        digits.chop(1);
    // Only digits remain to be read: the sign was taken above.
    for (const QChar c : digits)
        if (!c.isDigit()) return std::nullopt;
    const std::optional<int> value = parseStrictInt(digits);
    if (!value) return std::nullopt;
    return negative ? -*value : *value;
}
