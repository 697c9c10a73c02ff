// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor's table: one row per trace record, at most maxRows() of
// them (the oldest go first). Rows keep the raw record; the hexadecimal and
// text columns are made when a view asks for them, the decoded column once
// when the row comes in. The decoding is the shared trace decoder's, in
// Russian words.
#pragma once

#include "monitor_record.h"

#include <QAbstractTableModel>
#include <QList>
#include <deque>
#include <optional>
#include <tracedecode/trace_decoder.h>

class TrafficModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        TimeColumn,      // ms since start
        PortColumn,      // COM1..COM4, or the listened line's name
        DirectionColumn, // ">" sent, "<" received, "!" the library's note, "~" no frame
        HexColumn,
        TextColumn,
        SummaryColumn, // what the protocol's decoder makes of the frame
        ColumnCount
    };
    // The module a row belongs to (an int), or no value: a request names its
    // module, a read belongs to the request before it on the same port.
    static constexpr int AddressRole = Qt::UserRole;
    // A header as files keep it: the Russian source text, whatever the language.
    static constexpr int FileHeaderRole = Qt::UserRole + 1;

    // `startUs`: the start on the trace's clock (CLOCK_MONOTONIC).
    TrafficModel(qint64 startUs, int maxRows, QObject* parent);

    void append(const QList<MonitorRecord>& records);
    void clear();
    // While paused, arriving records are counted, not shown.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    int maxRows() const { return maxRows_; }
    // Rows removed to stay within maxRows(), records passed over while
    // paused, records the library could not write (its "dropped" notes).
    quint64 rowsRemoved() const { return rowsRemoved_; }
    quint64 recordsSkipped() const { return recordsSkipped_; }
    quint64 recordsLost() const { return recordsLost_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void countsChanged();

private:
    struct Row {
        MonitorRecord record;
        QString summary;            // the decoded column
        std::optional<int> address; // the module the row belongs to
    };
    Row rowFor(const MonitorRecord& record);
    QString cellText(const Row& row, int column) const;

    qint64 startUs_;
    int maxRows_;
    std::deque<Row> rows_;
    tracedecode::TraceDecoder decoder_;
    bool paused_ = false;
    quint64 rowsRemoved_ = 0;
    quint64 recordsSkipped_ = 0;
    quint64 recordsLost_ = 0;
};
