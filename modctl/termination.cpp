// SPDX-License-Identifier: GPL-3.0-or-later
#include "termination.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace modctl {

namespace {

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caughtSignal = 0;
// Written by the handler, so that a wait wakes at once (no race between a
// check of the flag and the start of a sleep).
int wakeRead = -1;
int wakeWrite = -1;

void onTerminationSignal(int signal) {
    if (caughtSignal == 0) caughtSignal = signal;
    const int saved = errno;
    if (wakeWrite >= 0) [[maybe_unused]]
        const ssize_t n = ::write(wakeWrite, "", 1);
    errno = saved;
}

} // namespace

void installTerminationHandlers() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read or wait returns, and the run looks at
    // the flag. SA_RESETHAND: a second signal ends the process at once.
    action.sa_flags = SA_RESETHAND;
    for (int signal : kCaughtSignals)
        sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int terminationSignal() {
    return caughtSignal;
}

bool outputFailed() {
    return std::ferror(stdout) != 0;
}

bool waitUntil(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    for (;;) {
        if (stopRequested()) return false;
        const auto left = deadline - steady_clock::now();
        if (left <= steady_clock::duration::zero()) return true;
        // Whole milliseconds, rounded up, so the wait never ends early.
        const auto ms = duration_cast<milliseconds>(left + milliseconds(1) - nanoseconds(1));
        const int timeout = static_cast<int>(std::min<long long>(ms.count(), 60000));
        pollfd wake{wakeRead, POLLIN, 0};
        ::poll(&wake, wakeRead >= 0 ? 1 : 0, timeout);
    }
}

void endBySignal() {
    const int signal = caughtSignal;
    if (signal == 0) return;
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace modctl
