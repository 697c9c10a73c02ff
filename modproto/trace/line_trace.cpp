// SPDX-License-Identifier: LGPL-2.1-or-later
#include "line_trace.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace modproto {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes `value` in decimal at `out`; returns the number of characters.
std::size_t putUnsigned(char* out, uint64_t value, int minDigits = 1) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || n < minDigits);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return static_cast<std::size_t>(n);
}

std::size_t putSigned(char* out, int32_t value) {
    if (value >= 0) return putUnsigned(out, static_cast<uint64_t>(value));
    out[0] = '-';
    return 1 + putUnsigned(out + 1, static_cast<uint64_t>(-static_cast<int64_t>(value)));
}

std::size_t putText(char* out, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

// "fd:N" with N plain decimal digits that fit an int; -1 otherwise.
int descriptorNamed(const char* value) {
    if (std::strncmp(value, "fd:", 3) != 0) return -1;
    const char* digits = value + 3;
    if (*digits == '\0') return -1;
    long n = 0;
    for (const char* p = digits; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        n = n * 10 + (*p - '0');
        if (n > INT_MAX) return -1;
    }
    return static_cast<int>(n);
}

bool writable(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    const int mode = flags & O_ACCMODE;
    return mode == O_WRONLY || mode == O_RDWR;
}

// The sink for MODPROTO_TRACE's value, or -1. A descriptor is duplicated, so
// the trace keeps its own reference whatever the host does with its number
// later; the duplicate shares the host's file status, so O_NONBLOCK set here
// holds for the host's end too, which only the library writes to.
int openSink(const char* value) {
    if (value[0] == '\0') return -1;
    if (std::strncmp(value, "fd:", 3) == 0) {
        const int named = descriptorNamed(value);
        if (named < 0 || !writable(named)) return -1;
        const int fd = fcntl(named, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) return -1;
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // A FIFO without a reader refuses a non-blocking open (ENXIO): no trace.
    return ::open(value, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

// One write to a pipe-like sink that cannot raise SIGPIPE in the host: the
// signal is blocked for this thread around the write, and when the write
// raised it (EPIPE) it is taken back before the mask is restored. With the
// signal not blocked before, none can have been pending for this thread, so
// the one taken back is the write's own. A host that blocks SIGPIPE itself
// keeps its mask and whatever is pending, as after any write of its own.
ssize_t writeWithoutSigpipe(int fd, const char* text, std::size_t length) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t n = ::write(fd, text, length);
    const int error = errno;
    if (sigismember(&previous, SIGPIPE) != 1) {
        if (n < 0 && error == EPIPE) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    errno = error;
    return n;
}

} // namespace

LineTrace::~LineTrace() {
    detach();
}

void LineTrace::detach() {
    if (sink_ >= 0) ::close(sink_);
    sink_ = -1;
    dropped_ = 0;
    pendingLength_ = 0;
}

void LineTrace::attach(uint8_t port, const char* protocol) {
    // The value is looked at anew at every open: the same text may name
    // another pipe by now (a host that closed and made one again).
    detach();
    const char* value = std::getenv(kVariable);
    if (!value) return;
    const int fd = openSink(value);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        ::close(fd);
        return;
    }
    kind_ = S_ISSOCK(info.st_mode)  ? SinkKind::Socket
            : S_ISREG(info.st_mode) ? SinkKind::File
                                    : SinkKind::Stream;
    sink_ = fd;
    port_[3] = static_cast<char>('0' + (port % 10));
    protocol_ = protocol;
}

void LineTrace::keepHeard(const uint8_t* bytes, std::size_t length) {
    heardLength_ = std::min(length, kWindowMax);
    std::memcpy(heard_, bytes, heardLength_);
}

std::size_t LineTrace::startRecord(char* line) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::size_t n = putUnsigned(line, static_cast<uint64_t>(now.tv_sec));
    line[n++] = '.';
    n += putUnsigned(line + n, static_cast<uint64_t>(now.tv_nsec / 1000), 6);
    line[n++] = ' ';
    n += putText(line + n, port_);
    line[n++] = ' ';
    return n;
}

void LineTrace::recordFrame(char direction, const uint8_t* bytes, std::size_t length,
                            int32_t result) {
    char* line = line_;
    std::size_t n = startRecord(line);
    line[n++] = direction;
    line[n++] = ' ';
    n += putText(line + n, protocol_);
    line[n++] = ' ';
    n += putSigned(line + n, result);
    if (length == 0) {
        n += putText(line + n, " silence");
    } else {
        const std::size_t shown = std::min(length, kBytesShown);
        for (std::size_t i = 0; i < shown; ++i) {
            line[n++] = ' ';
            line[n++] = kHex[bytes[i] >> 4];
            line[n++] = kHex[bytes[i] & 0x0F];
        }
        if (shown < length) {
            line[n++] = ' ';
            line[n++] = '+';
            n += putUnsigned(line + n, length - shown);
        }
    }
    line[n++] = '\n';
    emit(line, n);
}

void LineTrace::emit(const char* text, std::size_t length) {
    if (dropped_ > 0) {
        char note[96];
        std::size_t n = startRecord(note);
        n += putText(note + n, "! dropped ");
        n += putUnsigned(note + n, dropped_);
        note[n++] = '\n';
        if (!put(note, n)) {
            if (sink_ >= 0) ++dropped_;
            return;
        }
        dropped_ = 0;
    }
    if (!put(text, length) && sink_ >= 0) ++dropped_;
}

long LineTrace::writeOnce(const char* text, std::size_t length) {
    switch (kind_) {
    case SinkKind::Socket:
        return ::send(sink_, text, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    case SinkKind::File:
        return ::write(sink_, text, length); // a regular file raises no SIGPIPE
    case SinkKind::Stream:
        break;
    }
    return writeWithoutSigpipe(sink_, text, length);
}

bool LineTrace::flushPending() {
    while (pendingLength_ > 0) {
        const long n = writeOnce(pending_, pendingLength_);
        if (n > 0) {
            const auto done = static_cast<std::size_t>(n);
            std::memmove(pending_, pending_ + done, pendingLength_ - done);
            pendingLength_ -= done;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOSPC && errno != EDQUOT)
            detach(); // the reader has gone, or the sink is broken: trace no more
        return false;
    }
    return true;
}

bool LineTrace::put(const char* text, std::size_t length) {
    if (sink_ < 0 || !flushPending()) return false;
    for (;;) {
        const long n = writeOnce(text, length);
        if (n >= 0 && static_cast<std::size_t>(n) == length) return true;
        if (n > 0) {
            // A stream or file took part of it: the rest goes out first next
            // time, so the reader never sees a line cut in two.
            pendingLength_ = length - static_cast<std::size_t>(n);
            std::memcpy(pending_, text + n, pendingLength_);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOSPC && errno != EDQUOT)
            detach();
        return false;
    }
}

} // namespace modproto
