// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor's second source: a line someone else drives, listened to
// through a listen-only adapter, a device server's raw port or a simulated
// bus's tap (buslisten/). Read whenever its descriptor has bytes (a
// QSocketNotifier, on the program's one thread) and given a tick every
// 100 ms; its frames go out as trace records, with a summary per module
// kept. Nothing is ever written to the line.
#pragma once

#include "monitor_record.h"

#include <QList>
#include <QObject>
#include <QString>
#include <buslisten/frame_core.h>
#include <buslisten/listen_summary.h>
#include <memory>
#include <optional>

namespace buslisten {
class BusListener;
}
class QSocketNotifier;
class QTimer;

class LineListener : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;

    explicit LineListener(QObject* parent);
    ~LineListener() override;

    // Listens to `line` (COM1..COM4, a device, tcp://HOST:PORT) at `baud`
    // 8N1; `protocol` none: recognised from the first frames. The reason it
    // cannot, in the program's words, or an empty text.
    QString start(const QString& line, int baud, std::optional<buslisten::Protocol> protocol);
    // Stops listening: what waited for more bytes is given out first.
    void stop();
    bool isListening() const { return listener_ != nullptr; }
    const QString& lineName() const { return lineName_; }
    // The protocol given or recognised; none while still recognising.
    std::optional<buslisten::Protocol> protocol() const;

    const buslisten::ListenSummary& summary() const { return summary_; }
    void clearSummary();

    // Reads what the line holds now (the notifier does it too), and lets
    // time pass (the timer does it too).
    void readAvailable();
    void tick();

    // Whether two line names reach the same line: the same port, device
    // (links followed) or network address.
    static bool sameLine(const QString& a, const QString& b);

signals:
    void recordsArrived(const QList<MonitorRecord>& records);
    void summaryChanged();
    // Listening ended by itself: the line hung up or closed.
    void lineEnded(const QString& reason);

private:
    void passOn();

    std::unique_ptr<buslisten::BusListener> listener_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* ticker_;
    QString lineName_;
    buslisten::Heard heard_;
    buslisten::ListenSummary summary_;
};
