// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/line_run.h"

#include "line/connection.h"
#include "line/poller.h"

LineRun::LineRun(Connection& line, Poller& poller, QObject* lineHolder, QObject* parent)
    : QObject(parent), line_(line), poller_(poller), lineHolder_(lineHolder) {
    // The poller ends the run for everything outside it: the line closing or
    // lost, the protocol switch, the window closing, another poll.
    connect(&poller_, &Poller::stopped, this, [this](QObject* owner) {
        if (owner == this) finish();
    });
}

LineRun::~LineRun() {
    if (!running_) return;
    running_ = false; // no ended(): its receivers are going too
    poller_.stop(this);
    line_.endRun(lineHolder_);
}

bool LineRun::start(int intervalMs, std::function<void()> step) {
    if (running_ || !line_.beginRun(lineHolder_)) return false;
    running_ = true;
    poller_.start(this, intervalMs, std::move(step));
    return true;
}

void LineRun::stop() {
    if (running_) poller_.stop(this); // tells finish()
}

void LineRun::delayNextStep(int ms) {
    if (running_) poller_.delayNextTick(ms);
}

void LineRun::suspend() {
    if (running_) poller_.suspend();
}

void LineRun::resume() {
    if (running_) poller_.resume();
}

void LineRun::finish() {
    if (!running_) return;
    running_ = false;
    line_.endRun(lineHolder_);
    emit ended();
}
