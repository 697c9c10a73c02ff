// SPDX-License-Identifier: GPL-3.0-or-later
#include "timeout_entry.h"

#include "strict_int.h"

#include <QLineEdit>

bool TakeTimeoutText(QLineEdit* edit, int& value) {
    const QString text = edit->text();
    // Only text ending in a digit is parsed; any other text, empty included, clears the edit. On
    // false, value is left unchanged.
    if (!text.isEmpty() && text.back() >= u'0' && text.back() <= u'9') {
        const std::optional<int> number = TakeInt(text);
        if (!number) return false;
        value = *number;
        return true;
    }
    edit->clear();
    return false;
}
