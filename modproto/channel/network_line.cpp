// SPDX-License-Identifier: LGPL-2.1-or-later
#include "network_line.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "posix_steps.h"

namespace modproto {

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Small frames must leave at once, and a connection whose far end went
// silent must end rather than hang on for the system's quarter of an hour.
void tuneSocket(int fd) {
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    int idleSeconds = 4, probeSeconds = 2, probes = 3;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &probeSeconds, sizeof probeSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    unsigned deadAfter = TNetworkLine::kDeadAfterMs;
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &deadAfter, sizeof deadAfter);
}

// Waits for a non-blocking connect to finish; 0, or the error it ended with.
int connectOutcome(int fd, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return ETIMEDOUT;
        if (ready < 0) return errno;
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
        return error;
    }
}

} // namespace

int TNetworkLine::open(const LineAddress& address, const LineSettings& settings,
                       std::chrono::milliseconds bound) {
    reason_[0] = '\0';
    failedStep_ = FailedStep::None;
    const auto deadline = Clock::now() + bound;
    fd_ = connectWithin(address, deadline);
    if (fd_ < 0) return -1;
    tuneSocket(fd_);
    telnet_ = address.kind == LineAddress::Kind::Rfc2217;
    if (telnet_ && !setRemoteLine(settings, deadline)) {
        const int error = errno;
        release();
        errno = error;
        return -1;
    }
    return fd_;
}

void TNetworkLine::fail(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason_, sizeof reason_, format, arguments);
    va_end(arguments);
}

int TNetworkLine::connectWithin(const LineAddress& address, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    char service[8];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(address.port));
    addrinfo* found = nullptr;
    if (getaddrinfo(address.host.c_str(), service, &hints, &found) != 0) {
        fail("the name %s was not found", address.host.c_str());
        failedStep_ = FailedStep::NameLookup;
        errno = EHOSTUNREACH;
        return -1;
    }
    int error = ETIMEDOUT;
    int fd = -1;
    for (const addrinfo* a = found; a && fd < 0 && remainingMs(deadline) > 0; a = a->ai_next) {
        const int s = aboveStandardStreams(
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (s < 0) {
            error = errno;
            continue;
        }
        error = ::connect(s, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) error = connectOutcome(s, deadline);
        if (error == 0)
            fd = s;
        else
            ::close(s);
    }
    freeaddrinfo(found);
    if (fd < 0) {
        fail("no connection to %s:%s: %s", address.host.c_str(), service, std::strerror(error));
        failedStep_ = FailedStep::Connect;
        errno = error;
    }
    return fd;
}

// The server must take the COM-PORT-OPTION and then confirm every setting
// with the value asked: only then is the remote line known to run as the
// port says.
bool TNetworkLine::setRemoteLine(const LineSettings& settings, Clock::time_point deadline) {
    failedStep_ = FailedStep::PortControl; // until the settings are confirmed
    codec_.start(true);
    if (!exchangeUntil(deadline,
                       [&] { return codec_.comPortAgreed() || codec_.comPortRefused(); })) {
        if (errno == ETIMEDOUT)
            fail("the server did not take up port control in time");
        else
            fail("the connection was lost while setting up the line: %s", std::strerror(errno));
        return false;
    }
    if (codec_.comPortRefused()) {
        fail("the server refused port control (RFC 2217)");
        errno = EPROTONOSUPPORT;
        return false;
    }
    codec_.queuePortSettings(settings);
    const ComPortSettings& asked = codec_.portSettings();
    const bool answered = exchangeUntil(
        deadline, [&] { return asked.verdict() != ComPortSettings::Verdict::Pending; });
    if (answered && asked.verdict() == ComPortSettings::Verdict::Confirmed) {
        failedStep_ = FailedStep::None;
        return true;
    }
    if (!answered && errno != ETIMEDOUT) {
        fail("the connection was lost while setting up the line: %s", std::strerror(errno));
        return false;
    }
    asked.describeFailure(reason_, sizeof reason_);
    if (answered) errno = EPROTONOSUPPORT;
    return false;
}

template <typename Done> bool TNetworkLine::exchangeUntil(Clock::time_point deadline, Done done) {
    uint8_t scrap[256];
    for (;;) {
        if (codec_.outgoingLength() > 0 && pushOutgoing() < 0) return false;
        if (codec_.outgoingLength() == 0 && done()) return true;
        // The clock, asked after every receive, ends the wait: poll's time-out
        // alone never comes while the server keeps sending, be it only NOPs.
        if (Clock::now() >= deadline) {
            errno = ETIMEDOUT;
            return false;
        }
        const short events = codec_.outgoingLength() > 0 ? POLLIN | POLLOUT : POLLIN;
        pollfd p{fd_, events, 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) errno = ETIMEDOUT;
        if (ready <= 0) return false;
        // Data that comes before the line is set up is dropped, as a local
        // open flushes its queues.
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) &&
            receive(scrap, sizeof scrap).outcome == Step::Gone) {
            errno = ECONNRESET;
            return false;
        }
    }
}

void TNetworkLine::release() {
    ::close(fd_);
    fd_ = -1;
    telnet_ = false;
}

long TNetworkLine::pushOutgoing() {
    long total = 0;
    while (codec_.outgoingLength() > 0) {
        const ssize_t n = ::send(fd_, codec_.outgoing(), codec_.outgoingLength(), MSG_NOSIGNAL);
        if (n > 0) {
            codec_.sent(static_cast<std::size_t>(n));
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && wouldBlock(errno)) break;
        return -1;
    }
    return total;
}

LineTransport::Step TNetworkLine::receive(uint8_t* buffer, std::size_t capacity) {
    if (capacity == 0) return {Step::Blocked};
    const ssize_t n = ::recv(fd_, buffer, capacity, 0);
    if (n > 0) {
        // Every piece acknowledged at once: a server that holds small writes
        // back until its last one is acknowledged (Nagle) would otherwise
        // wait out our delayed acknowledgement in the middle of a reply. The
        // kernel forgets the setting, so it is made again after each read.
        int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
        if (!telnet_) return {Step::Moved, static_cast<std::size_t>(n)};
        const std::size_t data = codec_.decode(buffer, static_cast<std::size_t>(n));
        // Answers to the server's requests go out at once, behind whatever
        // is queued already.
        if (codec_.outgoingLength() > 0 && pushOutgoing() < 0) return {Step::Gone};
        return {Step::Moved, data};
    }
    if (n < 0 && (errno == EINTR || wouldBlock(errno))) return {Step::Blocked};
    return {Step::Gone}; // closed by the server (0), reset, timed out
}

LineTransport::Step TNetworkLine::send(const uint8_t* data, std::size_t length) {
    if (!telnet_) {
        const ssize_t n = ::send(fd_, data, length, MSG_NOSIGNAL);
        if (n >= 0) return {Step::Moved, static_cast<std::size_t>(n)};
        if (errno == EINTR) return {Step::Moved, 0};
        return {wouldBlock(errno) ? Step::Blocked : Step::Gone};
    }
    const std::size_t taken = codec_.queueData(data, length);
    const long pushed = pushOutgoing();
    if (pushed < 0) return {Step::Gone};
    if (taken == 0 && pushed == 0) return {Step::Blocked};
    return {Step::Moved, taken};
}

bool TNetworkLine::dropInput() {
    uint8_t scrap[256];
    // Bounded, so a server that never stops sending cannot hold a request
    // back: a few non-blocking reads, none of which waits; what arrives
    // later is the window's to judge.
    for (int reads = 0; reads < 64; ++reads) {
        const Step step = receive(scrap, sizeof scrap);
        if (step.outcome == Step::Gone) return false;
        if (step.outcome != Step::Moved) return true;
    }
    return true;
}

OpenFailure::Kind networkFailureKind(TNetworkLine::FailedStep step, int error) {
    switch (step) {
    case TNetworkLine::FailedStep::NameLookup:
        return OpenFailure::NameNotFound;
    case TNetworkLine::FailedStep::Connect:
        if (error == ECONNREFUSED) return OpenFailure::Refused;
        if (error == ENETUNREACH || error == EHOSTUNREACH) return OpenFailure::Unreachable;
        if (error == ETIMEDOUT) return OpenFailure::TimedOut;
        return OpenFailure::NetworkError;
    case TNetworkLine::FailedStep::PortControl:
    case TNetworkLine::FailedStep::None:
        break;
    }
    if (error == ETIMEDOUT) return OpenFailure::TimedOut;
    if (error == EPROTONOSUPPORT) return OpenFailure::ServerRefused;
    return OpenFailure::NetworkError;
}

} // namespace modproto
