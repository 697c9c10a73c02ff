// SPDX-License-Identifier: GPL-3.0-or-later
// The watchdog test's clock and gauge: once the module's watchdog has been
// found enabled and its status cleared, the gauge counts the time-out down in
// tenths of a second while the program stays silent, so a working module
// trips when the bar is full. The bar turns yellow for the last tenth of the
// time and red once the module reports the trip.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QTimer;
class Gauge;

class WatchdogTest : public QObject {
    Q_OBJECT
public:
    // `readExpired` asks the module for its status on every tick and returns
    // its watchdog-expired flag (0 when the read fails: the test reports nothing).
    WatchdogTest(Gauge& gauge, std::function<uint8_t()> readExpired, QObject* parent);

    // Starts (or restarts) from 0 for a time-out of `timeoutTenths`.
    void start(int timeoutTenths);
    // Stops the clock; the gauge keeps what it shows.
    void stop();
    bool isRunning() const;

private:
    void tick();

    Gauge& gauge_;
    std::function<uint8_t()> readExpired_;
    QTimer* clock_;
};
