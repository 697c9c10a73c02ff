/*
 * Shares one repeating timer among whichever owner last called start, and each timeout runs that
 * owner's callback. stopAll clears the owner and the callback, then emits stopped for the previous
 * owner. The line's aboutToClose signal triggers stopAll too.
 */
#include "poller.h"

#include "connection.h"

#include <QTimer>

Poller::Poller(Connection& connection, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("pollTimer"));
    connect(timer_, &QTimer::timeout, this, &Poller::tick);
    connect(&connection, &Connection::aboutToClose, this, &Poller::stopAll);
}

void Poller::start(QObject* owner, int intervalMs, std::function<void()> tick) {
    // A different owner's running poll is ended first, so that owner gets its stopped signal
    // before the new callback replaces its own.
    if (owner_ && owner_ != owner) stopAll();
    owner_ = owner;
    tick_ = std::move(tick);
    timer_->start(intervalMs);
}

void Poller::stop(QObject* owner) {
    if (owner_ == owner && owner) stopAll();
}

void Poller::stopAll() {
    timer_->stop();
    tick_ = nullptr;
    QObject* previous = owner_;
    owner_ = nullptr;
    // owner_ is cleared before the signal, so a slot that calls start again finds no current owner
    // and does not stop anything a second time.
    if (previous) emit stopped(previous);
}

bool Poller::isRunning() const {
    return timer_->isActive();
}

int Poller::interval() const {
    return timer_->interval();
}

void Poller::tick() {
    // An owner that was destroyed takes its poll with it.
    if (owner_.isNull() || !tick_) {
        stopAll();
        return;
    }
    tick_();
}
