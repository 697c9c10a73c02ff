// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/poller.h"

#include "line/connection.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

Poller::Poller(Connection& connection, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)) {
    timer_->setObjectName(QStringLiteral("pollTimer"));
    timer_->setSingleShot(true);
    // Scripted pauses and poll periods are kept to the millisecond.
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &Poller::tick);
    connect(&connection, &Connection::aboutToClose, this, &Poller::stopAll);
}

void Poller::start(QObject* owner, int intervalMs, std::function<void()> tick) {
    if (owner_ && owner_ != owner) stopAll();
    owner_ = owner;
    tick_ = std::move(tick);
    interval_ = intervalMs;
    suspended_ = false;
    timer_->start(intervalMs);
}

void Poller::stop(QObject* owner) {
    if (owner_ == owner && owner) stopAll();
}

void Poller::stopAll() {
    timer_->stop();
    tick_ = nullptr;
    suspended_ = false;
    QObject* previous = owner_;
    owner_ = nullptr;
    if (previous) emit stopped(previous);
}

void Poller::delayNextTick(int ms) {
    if (isRunning() && !suspended_) timer_->start(std::max(0, ms));
}

void Poller::suspend() {
    if (!isRunning()) return;
    suspended_ = true;
    timer_->stop();
}

void Poller::resume() {
    if (!isRunning() || !suspended_) return;
    suspended_ = false;
    timer_->start(0);
}

bool Poller::isRunning() const {
    return static_cast<bool>(tick_);
}

void Poller::tick() {
    // An owner that was destroyed takes its poll with it.
    if (owner_.isNull() || !tick_) {
        stopAll();
        return;
    }
    QElapsedTimer began;
    began.start();
    const std::function<void()> current = tick_; // the tick may end the poll that holds it
    current();
    // Armed again unless the tick ended or suspended the poll, or set the delay itself.
    if (isRunning() && !suspended_ && !timer_->isActive())
        timer_->start(static_cast<int>(std::max<qint64>(0, interval_ - began.elapsed())));
}
