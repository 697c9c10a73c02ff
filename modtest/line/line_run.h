// SPDX-License-Identifier: GPL-3.0-or-later
// A line run: a long activity on the main line (the oscilloscope, terminal
// cycling, the panel test, the keyboard test, the discrete I/O poll), driven
// one step at a time by the poller's ticks, so the window keeps working
// between two exchanges without a loop inside a click handler.
//
// start() holds the line for the run's holder (Connection::beginRun): while
// it runs, other owners' controls that would exchange on the line are
// disabled and their runs refused. Between steps the run waits the interval,
// or the delay a step asked for (a scripted pause), or, suspended, for
// something outside it (the operator's key) until resume(). It ends, and
// ended() tells its activity once, on stop() (its Stop button, a failed
// exchange, the end of a script), when the line closes or is lost, when the
// protocol switches, when the window closes (all through the poller) and when
// another poll takes the poller. A step never runs inside another step, and
// none runs after the end.
//
// A new long activity touches only its own files: its box or page (.h/.cpp:
// a LineRun made with the page context's connection and poller, the step,
// the Start and Stop handlers, what it shows on ended()), its form (.ui) for
// the Start and Stop buttons, its page (.cpp: addLineControl() for the Start
// button, and stop() in deactivated() if leaving the page ends it), and its
// GUI test. Connection, Poller, the main window and the other pages stay as
// they are.
#pragma once

#include <QObject>
#include <functional>

class Connection;
class Poller;

class LineRun : public QObject {
    Q_OBJECT
public:
    // `lineHolder` holds the line while the run goes; controls under it stay
    // usable (its Stop button), those of other owners are disabled.
    LineRun(Connection& line, Poller& poller, QObject* lineHolder, QObject* parent);
    // A run still going is let go silently: its activity is being destroyed.
    ~LineRun() override;

    // Holds the line and calls `step` on every tick, `intervalMs` apart
    // (0: one after the other, the window's events between them). The first
    // step comes after one interval; an activity that wants one at once calls
    // its step itself. False, with nothing started, while this run goes or
    // another run holds the line.
    bool start(int intervalMs, std::function<void()> step);
    // Ends the run; ended() is emitted before this returns. Nothing when it
    // does not run.
    void stop();
    bool isRunning() const { return running_; }

    // The next step comes `ms` from now instead of one interval after this
    // step began: a pause between two steps.
    void delayNextStep(int ms);
    // No steps until resume(): the run waits for a signal from outside. It
    // still ends as any run does.
    void suspend();
    // Steps again, the next one at once unless delayNextStep() follows.
    void resume();

signals:
    // The run ended, whoever ended it; the line is free again.
    void ended();

private:
    void finish();

    Connection& line_;
    Poller& poller_;
    QObject* lineHolder_;
    bool running_ = false;
};
