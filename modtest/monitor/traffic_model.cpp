// SPDX-License-Identifier: GPL-3.0-or-later
#include "traffic_model.h"

#include <string_view>
#include <tracedecode/frame_text.h>

namespace {

using Kind = tracedecode::TraceRecord::Kind;

} // namespace

TrafficModel::TrafficModel(qint64 startUs, int maxRows, QObject* parent)
    : QAbstractTableModel(parent), startUs_(startUs), maxRows_(maxRows),
      decoder_(tracedecode::kRussianWords) {}

// decoder_ keeps state between frames and is reset only in clear(). So each record is decoded
// once, in arrival order, and its text is stored in the row.
TrafficModel::Row TrafficModel::rowFor(const MonitorRecord& record) {
    const tracedecode::FrameSummary summary = decoder_.decode(record.trace);
    QString text = QString::fromStdString(summary.text);
    if (record.responseUs)
        text += QStringLiteral("; через %1 мс после запроса")
                    .arg(static_cast<double>(*record.responseUs) / 1000.0, 0, 'f', 3);
    // A listened frame's module is the listener's: it paired the reply.
    return Row{record, text, record.line.isEmpty() ? summary.address : record.address};
}

void TrafficModel::append(const QList<MonitorRecord>& records) {
    if (records.isEmpty()) return;
    for (const MonitorRecord& record : records)
        if (record.trace.kind == Kind::Dropped) recordsLost_ += record.trace.dropped;
    // A paused batch is only counted: it makes no rows and the decoder never sees it.
    if (paused_) {
        recordsSkipped_ += static_cast<quint64>(records.size());
        emit countsChanged();
        return;
    }
    // Of a batch larger than the table only its newest rows can stay.
    const qsizetype first = std::max<qsizetype>(0, records.size() - maxRows_);
    const auto incoming = static_cast<int>(records.size() - first);
    rowsRemoved_ += static_cast<quint64>(first);
    // With 990 rows and 20 incoming, excess is 10: the 10 oldest rows go first, then the new ones
    // are inserted from row 980.
    const int excess = static_cast<int>(rows_.size()) + incoming - maxRows_;
    if (excess > 0) {
        beginRemoveRows({}, 0, excess - 1);
        rows_.erase(rows_.begin(), rows_.begin() + excess);
        endRemoveRows();
        rowsRemoved_ += static_cast<quint64>(excess);
    }
    const int at = static_cast<int>(rows_.size());
    beginInsertRows({}, at, at + incoming - 1);
    for (qsizetype i = first; i < records.size(); ++i)
        rows_.push_back(rowFor(records[i]));
    endInsertRows();
    emit countsChanged();
}

void TrafficModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
    // Resetting the decoder keeps new frames from being read against the state of cleared ones.
    decoder_.reset();
    // All three counters start again from zero with the empty table.
    rowsRemoved_ = recordsSkipped_ = recordsLost_ = 0;
    emit countsChanged();
}

void TrafficModel::setPaused(bool paused) {
    paused_ = paused;
}

int TrafficModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrafficModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString TrafficModel::cellText(const Row& row, int column) const {
    const MonitorRecord& record = row.record;
    const tracedecode::TraceRecord& trace = record.trace;
    switch (column) {
    case TimeColumn:
        // The time is counted from startUs_ in milliseconds with three decimals; a record older
        // than startUs_ shows a negative time.
        return QString::number(static_cast<double>(trace.timeUs - startUs_) / 1000.0, 'f', 3);
    case PortColumn:
        // A record of the program's own line shows COM and the trace's port number; a listened one
        // shows the line's name.
        return record.line.isEmpty() ? QStringLiteral("COM%1").arg(trace.port) : record.line;
    case DirectionColumn:
        switch (trace.kind) {
        case Kind::Sent:
            return QStringLiteral(">");
        case Kind::Dropped:
            return QStringLiteral("!");
        case Kind::Unframed:
            return QStringLiteral("~");
        default:
            return QStringLiteral("<");
        }
    case HexColumn: {
        QString hex = QString::fromStdString(tracedecode::frameHex(trace.bytes));
        // A cut frame ends with an ellipsis and the number of bytes left out.
        if (trace.bytesNotShown > 0) hex += QStringLiteral(" … +%1").arg(trace.bytesNotShown);
        return hex;
    }
    case TextColumn:
        return QString::fromStdString(tracedecode::frameText(trace.bytes));
    case SummaryColumn:
        return row.summary;
    default:
        return QString();
    }
}

QVariant TrafficModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return cellText(row, index.column());
    // A row without an address gives an invalid QVariant, which TrafficFilter lets through.
    if (role == AddressRole) return row.address ? QVariant(*row.address) : QVariant();
    return {};
}

QVariant TrafficModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if ((role != Qt::DisplayRole && role != FileHeaderRole) || orientation != Qt::Horizontal)
        return {};
    static const char* const kHeaders[ColumnCount] = {
        QT_TR_NOOP("Время, мс"), QT_TR_NOOP("Порт"),  QT_TR_NOOP("Напр."),
        QT_TR_NOOP("Байты"),     QT_TR_NOOP("Текст"), QT_TR_NOOP("Разбор")};
    // A section outside the columns gives an empty text rather than an invalid value.
    if (section < 0 || section >= ColumnCount) return QString();
    // FileHeaderRole gives the untranslated source text, so exported files keep one header
    // whatever the language.
    return role == FileHeaderRole ? QString::fromUtf8(kHeaders[section]) : tr(kHeaders[section]);
}
