// SPDX-License-Identifier: LGPL-2.1-or-later
// Small POSIX steps the port record and its transports share.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace modproto {

using SteadyClock = std::chrono::steady_clock;

// What is left until `deadline`, as a poll() time-out: rounded up, so a wait
// never ends before its time.
inline int remainingMs(SteadyClock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A new descriptor moved clear of 0 ("no port", and the value 0 a handle can
// never have) and the standard streams; -1 stays -1.
inline int aboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

} // namespace modproto
