// SPDX-License-Identifier: GPL-3.0-or-later
#include "step_list_file.h"

#include "csv_text.h"
#include "whole_file.h"

QByteArray StepListCsv(const QList<QStringList>& rows) {
    // The fixed three-byte prefix goes before any row, so an empty list still gives a three-byte
    // result.
    QByteArray bytes("\xEF\xBB\xBF");
    // Each row becomes one semicolon-separated line, appended in list order.
    for (const QStringList& row : rows)
        bytes += CsvLine(row, u';');
    return bytes;
}

bool SaveStepList(const QString& path, const QList<QStringList>& rows) {
    return WriteWholeFile(path, StepListCsv(rows));
}
