// SPDX-License-Identifier: GPL-3.0-or-later
#include "traffic_export.h"

#include "files/csv_text.h"
#include "traffic_model.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace {

// The text form joins the fields with TAB and ends with LF, encoded as UTF-8, while CSV is built
// by csvLine.
QByteArray line(const QStringList& fields, TrafficFormat format) {
    if (format == TrafficFormat::Csv) return csvLine(fields);
    return fields.join(u'\t').toUtf8() + '\n';
}

} // namespace

QByteArray trafficFile(const QAbstractItemModel& model, TrafficFormat format) {
    const int columns = model.columnCount();
    QStringList fields;
    for (int c = 0; c < columns; ++c) {
        // The file's header does not follow the language; a model without
        // file headers gives its shown ones.
        const QVariant header = model.headerData(c, Qt::Horizontal, TrafficModel::FileHeaderRole);
        // When the model gives no FileHeaderRole value, the header falls back to the shown,
        // translated one.
        fields << (header.isValid() ? header : model.headerData(c, Qt::Horizontal)).toString();
    }
    QByteArray file = line(fields, format);
    // Only the rows the given model exposes are written, so through the filter proxy only the rows
    // that pass appear, as their DisplayRole text.
    for (int r = 0; r < model.rowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < columns; ++c)
            fields << model.data(model.index(r, c), Qt::DisplayRole).toString();
        file += line(fields, format);
    }
    return file;
}
