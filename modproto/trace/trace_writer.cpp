// SPDX-License-Identifier: LGPL-2.1-or-later
#include "trace_writer.h"

#include "record_text.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace modproto {

namespace {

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

// A full sink is not broken: its record is dropped and counted.
bool fullOnly(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == ENOSPC || error == EDQUOT;
}

} // namespace

TraceWriter::~TraceWriter() {
    attach(-1);
}

int TraceWriter::duplicate(int fd) {
    if (fd < 0 || !writable(fd)) return -1;
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return -1;
    const int flags = fcntl(copy, F_GETFL);
    if (flags < 0 || fcntl(copy, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(copy);
        return -1;
    }
    return copy;
}

int TraceWriter::openNamed(const char* value) {
    if (value[0] == '\0') return -1;
    if (std::strncmp(value, "fd:", 3) == 0) return duplicate(descriptorNamed(value));
    // A FIFO without a reader refuses a non-blocking open (ENXIO): no trace.
    return ::open(value, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

void TraceWriter::attach(int fd) {
    if (sink_ >= 0) ::close(sink_);
    sink_ = -1;
    dropped_ = 0;
    pendingLength_ = 0;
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
}

void TraceWriter::write(const char* record, std::size_t length, std::size_t prefixLength) {
    if (sink_ < 0) return;
    if (dropped_ > 0) {
        char note[96];
        std::size_t n = 0;
        if (prefixLength < sizeof note - 40) {
            std::memcpy(note, record, prefixLength);
            n = prefixLength;
        }
        n += record_text::putText(note + n, "! dropped ");
        n += record_text::putUnsigned(note + n, dropped_);
        note[n++] = '\n';
        if (!put(note, n)) {
            if (sink_ >= 0) ++dropped_;
            return;
        }
        dropped_ = 0;
    }
    if (!put(record, length) && sink_ >= 0) ++dropped_;
}

long TraceWriter::writeOnce(const char* text, std::size_t length) {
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

bool TraceWriter::flushPending() {
    while (pendingLength_ > 0) {
        const long n = writeOnce(pending_, pendingLength_);
        if (n > 0) {
            const auto done = static_cast<std::size_t>(n);
            std::memmove(pending_, pending_ + done, pendingLength_ - done);
            pendingLength_ -= done;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !fullOnly(errno))
            attach(-1); // the reader has gone, or the sink is broken: trace no more
        return false;
    }
    return true;
}

bool TraceWriter::put(const char* text, std::size_t length) {
    if (sink_ < 0 || !flushPending()) return false;
    for (;;) {
        const long n = writeOnce(text, length);
        if (n >= 0 && static_cast<std::size_t>(n) == length) return true;
        if (n > 0) {
            pendingLength_ = length - static_cast<std::size_t>(n);
            std::memcpy(pending_, text + n, pendingLength_);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && !fullOnly(errno)) attach(-1);
        return false;
    }
}

} // namespace modproto
