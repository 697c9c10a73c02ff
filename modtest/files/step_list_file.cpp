// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/step_list_file.h"

#include "files/csv_text.h"
#include "files/whole_file.h"

QByteArray stepListCsv(const QList<QStringList>& rows) {
    // The byte-order mark is written once, before the first row; an empty list yields only the
    // mark.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& row : rows)
        bytes += csvLine(row, u';');
    return bytes;
}

bool saveStepList(const QString& path, const QList<QStringList>& rows) {
    return writeWholeFile(path, stepListCsv(rows));
}
