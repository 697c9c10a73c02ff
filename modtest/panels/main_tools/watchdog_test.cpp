// SPDX-License-Identifier: GPL-3.0-or-later
#include "watchdog_test.h"

#include "controls/gauge.h"

#include <QTimer>

namespace {
constexpr int kTickMs = 100; // one tenth of a second, the unit of the time-out
}

WatchdogTest::WatchdogTest(Gauge& gauge, std::function<uint8_t()> readExpired, QObject* parent)
    : QObject(parent), gauge_(gauge), readExpired_(std::move(readExpired)),
      clock_(new QTimer(this)) {
    clock_->setObjectName(QStringLiteral("watchdogTestClock"));
    // A coarse timer may fire early; the bar must not fill before the
    // module's time-out has passed.
    clock_->setTimerType(Qt::PreciseTimer);
    connect(clock_, &QTimer::timeout, this, &WatchdogTest::tick);
}

void WatchdogTest::start(int timeoutTenths) {
    gauge_.setProgress(0);
    gauge_.setColour(Qt::blue);
    gauge_.setMaxValue(timeoutTenths);
    gauge_.show();
    clock_->start(kTickMs);
}

void WatchdogTest::stop() {
    clock_->stop();
}

bool WatchdogTest::isRunning() const {
    return clock_->isActive();
}

void WatchdogTest::tick() {
    const uint8_t expired = readExpired_();
    const int maximum = gauge_.maxValue();
    if (gauge_.progress() >= static_cast<int>(maximum * 0.9)) gauge_.setColour(Qt::yellow);
    if (expired != 0) gauge_.setColour(Qt::red);
    if (gauge_.progress() == maximum)
        clock_->stop();
    else
        gauge_.addProgress(1);
}
