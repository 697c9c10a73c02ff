// SPDX-License-Identifier: GPL-3.0-or-later
// The "Монитор шины" window: every frame the library sends and every read it
// makes, as the library's line trace brings them (trace_pipe.h), in a table
// of bounded length (the oldest rows go), with pause, clear, a filter by
// module address and "save as" text or CSV. It collects from the start of
// the program whether it is shown or not, so opening it shows what just
// happened on the line.
//
// "Слушать линию" adds a second source: a line someone else drives
// (line_listener.h), its frames in the same table and files, with a
// summary per module. The program's own open line is not listened to.
#pragma once

#include "traffic_export.h"

#include "monitor_record.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class BusMonitor;
}
class QTimer;
class LineListener;
class TracePipe;
class TrafficFilter;
class TrafficModel;

class BusMonitor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 10000;
    // Records are gathered and go into the table at most this often: a
    // table redrawn after every exchange would slow a fast loop (the
    // oscilloscope) that lets the event loop run between its reads.
    static constexpr int kUpdateMs = 250;

    // A window of its own, owned by `parent` (the main window).
    explicit BusMonitor(QWidget* parent);
    ~BusMonitor() override;

    bool isOn() const;
    QString offReason() const;
    TracePipe& tracePipe() const { return *pipe_; }
    TrafficModel& trafficModel() const { return *model_; }
    LineListener& lineListener() const { return *listener_; }
    // Tells the window which line the program holds open ("COM1"; empty
    // when none), so that it is never listened to.
    void setProgramLine(std::function<QString()> programLine) {
        programLine_ = std::move(programLine);
    }
    // The rows as shown (filter applied).
    const TrafficFilter& shownRows() const { return *filter_; }

    void showWindow();
    // Takes what the pipe holds and what arrived since the table was last
    // brought up to date into the table now.
    void catchUp();
    // Writes the rows shown to `path`; false when the file cannot be written.
    bool save(const QString& path, TrafficFormat format);
    // "Слушать" and "Стоп": the line, rate and protocol the controls show.
    void startListening();
    void stopListening();

private:
    void collect(const QList<MonitorRecord>& records);
    void saveAs();
    void applyFilter();
    void showCounts();
    void followNewRows();
    void showListenState(const QString& message, bool failure);
    void showSummary();

    std::unique_ptr<Ui::BusMonitor> form_;
    TracePipe* pipe_;
    TrafficModel* model_;
    TrafficFilter* filter_;
    LineListener* listener_;
    std::function<QString()> programLine_;
    bool summaryStale_ = false;
    QTimer* updateTimer_;
    QList<MonitorRecord> arrived_;    // not yet in the table
    quint64 linesSkippedAtClear_ = 0; // the pipe's count when the table was last cleared
};
