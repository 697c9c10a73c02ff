// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_csv.h"

#include "sample_table.h"

#include "whole_file.h"

QByteArray BatchCsv(const TAdcSampleTable& table) {
    QByteArray csv = "cycle";
    for (int k = 0; k < table.channels(); ++k)
        csv += ",ch" + QByteArray::number(table.firstChannel() + k);
    csv += "\r\n";
    for (int p = 0; p < table.points(); ++p) {
        csv += QByteArray::number(p);
        for (int k = 0; k < table.channels(); ++k)
            csv += ',' + QByteArray::number(table.at(k, p));
        csv += "\r\n";
    }
    return csv;
}

bool WriteBatchCsv(const TAdcSampleTable& table, const QString& path) {
    return WriteWholeFile(path, BatchCsv(table));
}
