// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe that carries the library's line trace to the bus monitor. Made
// before the program opens its first port: the write end is handed to the
// library as MODPROTO_TRACE=fd:N in the program's own environment (the
// library looks at it at every open), the read end is read whenever the
// event loop runs, without blocking, and its lines become MonitorRecords. A
// line too long to be a record is skipped and counted.
//
// A MODPROTO_TRACE the user set already is left alone (it sends the trace
// elsewhere) and the monitor stays off, as it does when no pipe can be made.
#pragma once

#include "monitor_record.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <tracedecode/trace_line_reader.h>

class QSocketNotifier;

class TracePipe : public QObject {
    Q_OBJECT
public:
    explicit TracePipe(QObject* parent);
    ~TracePipe() override; // closes both ends and takes the variable back

    bool isOn() const { return readEnd_ >= 0; }
    // Why the monitor is off (empty when it is on), in the language in force.
    QString offReason() const;
    // The trace's clock now (CLOCK_MONOTONIC), microseconds.
    static qint64 nowUs();

    // Reads everything the pipe holds now (the notifier does it too).
    void readAvailable();
    // Lines passed over as too long to be records.
    quint64 linesSkipped() const { return lineReader_.linesSkipped(); }

signals:
    void recordsArrived(const QList<MonitorRecord>& records);
    void linesSkippedChanged();

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
    QByteArray ownValue_; // "fd:N", to know the variable is still ours
    QSocketNotifier* notifier_ = nullptr;
    tracedecode::TraceLineReader lineReader_;
    const char* offReason_ = nullptr; // a source text of this class
    QString offDetail_;               // its %1, if it has one
};
