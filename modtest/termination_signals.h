// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM and SIGHUP into the event loop: the handler only writes
// the signal's number into a pipe, and a QSocketNotifier on the pipe's other
// end makes it the received() signal, an ordinary event, so the program can
// end through its normal close path (closing the line and its lock file).
// The handlers are installed while an object of this class exists (one at a
// time); each acts once, so a second signal of a kind still ends a program
// that no longer runs its event loop.
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override; // the previous handlers are back

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
};
