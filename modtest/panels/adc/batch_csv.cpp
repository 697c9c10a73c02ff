#include "batch_csv.h"

#include "sample_table.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(BatchCsv(table));
    return file.commit();
}
