// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_csv.h"

#include "sample_table.h"

#include "files/whole_file.h"

QByteArray batchCsv(const AdcSampleTable& table) {
    QByteArray csv = "cycle";
    for (int k = 0; k < table.channels(); ++k)
        csv += ",ch" + QByteArray::number(table.firstChannel() + k);
    csv += "\r\n";
    // Cycles count from 0, and k indexes the range, not the channel number; every line ends in
    // CRLF.
    for (int p = 0; p < table.points(); ++p) {
        csv += QByteArray::number(p);
        for (int k = 0; k < table.channels(); ++k)
            csv += ',' + QByteArray::number(table.at(k, p));
        csv += "\r\n";
    }
    return csv;
}

bool writeBatchCsv(const AdcSampleTable& table, const QString& path) {
    return writeWholeFile(path, batchCsv(table));
}
