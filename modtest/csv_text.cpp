/*
 * Builds one line: fields joined by commas, a field with a comma, quote or line break quoted with
 * its quotes doubled (a"b becomes "a""b"), ended by CR LF.
 */
#include "csv_text.h"

QByteArray CsvLine(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields) {
        if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
            field.contains(u'\r')) {
            QString escaped = field;
            escaped.replace(u'"', QStringLiteral("\"\""));
            quoted << u'"' + escaped + u'"';
        } else {
            quoted << field;
        }
    }
    return quoted.join(u',').toUtf8() + "\r\n";
}
