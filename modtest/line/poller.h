// SPDX-License-Identifier: GPL-3.0-or-later
// The one poll of the main line: the timer behind every line run (line_run.h)
// and any other periodic exchange. At most one poll runs at a time and it has
// an owner: the owner starts it and stops it, and it is also stopped whenever
// the line closes, the protocol switches or the window closes, so a poll
// never calls the library with a stale handle.
//
// The timer is armed again only once a tick has returned, so a tick never
// runs inside another (a message box shown by a tick lets no tick in), and
// one that took long is followed at once rather than by a burst.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Connection;
class QTimer;

class Poller : public QObject {
    Q_OBJECT
public:
    Poller(Connection& connection, QObject* parent = nullptr);

    // Runs `tick` every `intervalMs` for `owner`, replacing any poll that
    // runs; the first tick comes one interval from now.
    void start(QObject* owner, int intervalMs, std::function<void()> tick);
    // Stops the poll when `owner` runs it; another owner's poll goes on.
    void stop(QObject* owner);
    // Stops whatever poll runs.
    void stopAll();

    // The next tick of the poll that runs comes `ms` from now instead of one
    // interval after the present tick began.
    void delayNextTick(int ms);
    // No ticks until resume(); the poll stays its owner's and still stops as
    // any poll does.
    void suspend();
    // Ticks again, the next one at once unless delayNextTick() follows.
    void resume();

    bool isRunning() const;
    QObject* owner() const { return owner_; }
    int interval() const { return interval_; }

signals:
    // The poll ran by `owner` was stopped (by its owner or by the line).
    void stopped(QObject* owner);

private:
    void tick();

    QTimer* timer_; // single-shot, armed again after each tick
    QPointer<QObject> owner_;
    std::function<void()> tick_;
    int interval_ = 0;
    bool suspended_ = false;
};
