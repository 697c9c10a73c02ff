// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/csv_text.h"

QByteArray csvLine(const QStringList& fields, QChar separator) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields) {
        // Blanks at either end also force quotes, e.g. " 5" is written as " 5" in quotes, so a
        // reader that trims unquoted fields keeps them; an empty field stays unquoted.
        if (field.contains(separator) || field.contains(u'"') || field.contains(u'\n') ||
            field.contains(u'\r') || field.startsWith(u' ') || field.endsWith(u' ')) {
            QString escaped = field;
            escaped.replace(u'"', QStringLiteral("\"\""));
            quoted << u'"' + escaped + u'"';
        } else {
            quoted << field;
        }
    }
    return quoted.join(separator).toUtf8() + "\r\n";
}
