// The one periodic poll of the main line (key buffers, discrete inputs,
// host-alive messages...). At most one poll runs at a time and it has an owner:
// a page starts it and stops it, and it is also stopped whenever the line
// closes, the protocol switches or the window closes, so a poll never calls
// the library with a stale handle.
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

    // Runs `tick` every `intervalMs` for `owner`, replacing any poll that runs.
    void start(QObject* owner, int intervalMs, std::function<void()> tick);
    // Stops the poll when `owner` runs it; another owner's poll goes on.
    void stop(QObject* owner);
    // Stops whatever poll runs.
    void stopAll();

    bool isRunning() const;
    QObject* owner() const { return owner_; }
    int interval() const;

signals:
    // The poll ran by `owner` was stopped (by its owner or by the line).
    void stopped(QObject* owner);

private:
    void tick();

    QTimer* timer_;
    QPointer<QObject> owner_;
    std::function<void()> tick_;
};
