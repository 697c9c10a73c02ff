#include "step_list_file.h"

#include <QSaveFile>

namespace {

QString CsvField(const QString& text) {
    const bool quoted = text.contains(u';') || text.contains(u'"') || text.contains(u'\n') ||
                        text.contains(u'\r') || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quoted) return text;
    QString field = text;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

} // namespace

QByteArray StepListCsv(const QList<QStringList>& rows) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& text : row)
            fields << CsvField(text);
        bytes += fields.join(u';').toUtf8() + "\r\n";
    }
    return bytes;
}

bool SaveStepList(const QString& path, const QList<QStringList>& rows) {
    // Written aside and renamed: a failed save leaves an earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = StepListCsv(rows);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
