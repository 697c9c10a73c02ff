// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/timeout_entry.h"

#include "settings/strict_int.h"

#include <QLineEdit>

bool takeTimeoutText(QLineEdit* edit, int& value) {
    const QString text = edit->text();
    // The last character decides: "" or "12a" empties the field, while a failed takeInt leaves the
    // text for the user to correct.
    if (!text.isEmpty() && text.back() >= u'0' && text.back() <= u'9') {
        const std::optional<int> number = takeInt(text);
        if (!number) return false;
        value = *number;
        return true;
    }
    edit->clear();
    return false;
}
