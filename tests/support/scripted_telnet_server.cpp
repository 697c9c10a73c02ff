// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_telnet_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace testsupport {

namespace {

// IAC SB COM-PORT-OPTION SET-STOPSIZE
const char kStopSizeBytes[] = {char(255), char(250), 44, 4};

// Waits up to `deadline` (in short slices, so a stopping server is noticed)
// for `events`; the events that came, 0 when none came in this slice, -1
// when the deadline has passed or the server stops.
short waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline,
              const std::atomic<bool>& stop) {
    // stop and the deadline are checked before each slice, so the caller gets -1 within about 20
    // ms of either.
    if (stop || std::chrono::steady_clock::now() >= deadline) return -1;
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, 20);
    // Returns revents, which may hold POLLHUP or POLLERR without the asked-for events, or 0 on a
    // timeout or a failed poll.
    return ready > 0 ? p.revents : 0;
}

// Reads what has come; false once the client has closed the connection.
bool readSome(int fd, std::string* into) {
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
        if (into) into->append(buffer, std::size_t(n));
        return true;
    }
    // Zero bytes means the client closed, so false; EAGAIN or EINTR on the non-blocking socket
    // only mean nothing is there yet, so true.
    return n < 0 && (errno == EAGAIN || errno == EINTR);
}

} // namespace

// Built with an explicit length because the array has no terminating zero.
const std::string ScriptedTelnetServer::kStopSizeSetting(kStopSizeBytes, sizeof kStopSizeBytes);

ScriptedTelnetServer::ScriptedTelnetServer(Script script, std::chrono::milliseconds patience)
    : patience_(patience), script_(std::move(script)) {
    // On any failure below, listener_ ends as -1 and no thread starts, so listening() reports
    // false.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the kernel pick a free port, read back with getsockname into port_.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set.
    thread_ = std::thread([this] { acceptLoop(); });
}

ScriptedTelnetServer::~ScriptedTelnetServer() {
    // acceptLoop() and the step loops see the flag within one 20 ms slice, so the join returns
    // promptly.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
}

std::string ScriptedTelnetServer::address(const char* scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
}

void ScriptedTelnetServer::play(Script script) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_ = std::move(script);
}

void ScriptedTelnetServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        // Accepted sockets are non-blocking, so send and recv return EAGAIN instead of stalling
        // and waitFor keeps seeing the deadline and the stop flag.
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) continue;
        // Each Send leaves as a segment of its own, so a script's pieces
        // reach the client as pieces.
        int on = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Script script;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The script is copied under the lock, so play() during a connection affects only
            // later ones.
            script = script_;
        }
        // One connection is served at a time; further clients wait in the backlog of 8.
        serve(connection, script);
        close(connection);
        ++served_;
    }
}

void ScriptedTelnetServer::serve(int fd, const Script& script) const {
    // One deadline covers the whole connection: patience counts from the accept, across all steps.
    const auto deadline = Clock::now() + patience_;
    std::string heard; // what the client sent that no Await has taken yet
    for (const Step& step : script) {
        switch (step.kind) {
        case Step::Kind::Send:
            if (!sendAll(fd, step.bytes, deadline)) return;
            break;
        case Step::Kind::Await:
            if (!await(fd, step.bytes, heard, deadline)) return;
            break;
        case Step::Kind::Flood:
            flood(fd, step.bytes, deadline);
            // Flood and Hold end the script; steps after them never run.
            return;
        case Step::Kind::Hold:
            // Hold is a flood of nothing: it only reads and drops until the client closes or
            // patience runs out.
            flood(fd, "", deadline);
            return;
        }
    }
}

bool ScriptedTelnetServer::sendAll(int fd, const std::string& bytes,
                                   Clock::time_point deadline) const {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const short ready = waitFor(fd, POLLOUT, deadline, stopping_);
        if (ready < 0) return false;
        // Events without POLLOUT, such as POLLHUP, lead to another wait until the deadline.
        if (!(ready & POLLOUT)) continue;
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) sent += std::size_t(n);
    }
    return true;
}

bool ScriptedTelnetServer::await(int fd, const std::string& bytes, std::string& heard,
                                 Clock::time_point deadline) const {
    for (;;) {
        // A match may lie anywhere in heard; it and everything before it are dropped, and what
        // follows stays for the next Await, e.g. heard "ABxyzCD" awaiting "xyz" leaves "CD".
        if (const auto at = heard.find(bytes); at != std::string::npos) {
            heard.erase(0, at + bytes.size());
            return true;
        }
        const short ready = waitFor(fd, POLLIN, deadline, stopping_);
        if (ready < 0) return false;
        // A nonzero result may be POLLHUP alone; readSome then sees the close and the script ends.
        if (ready && !readSome(fd, &heard)) return false;
    }
}

// `pattern` round and round (nothing for an empty one) until the client
// closes; what it sends meanwhile is read and dropped.
void ScriptedTelnetServer::flood(int fd, const std::string& pattern,
                                 Clock::time_point deadline) const {
    std::string round;
    // The pattern is repeated to at least 4096 bytes: a 3-byte pattern gives 1366 copies, 4098
    // bytes.
    while (!pattern.empty() && round.size() < 4096)
        round += pattern;
    std::size_t at = 0;
    for (;;) {
        const short wanted = round.empty() ? POLLIN : POLLIN | POLLOUT;
        const short ready = waitFor(fd, wanted, deadline, stopping_);
        if (ready < 0) return;
        // Incoming bytes are read and dropped; a closed connection ends the flood.
        if ((ready & (POLLIN | POLLHUP | POLLERR)) && !readSome(fd, nullptr)) return;
        if (!(ready & POLLOUT)) continue;
        const ssize_t n = send(fd, round.data() + at, round.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return;
        // `at` wraps to 0 only at the end of round, and round holds whole copies, so the stream
        // stays an unbroken repetition of the pattern.
        if (n > 0) at = (at + std::size_t(n)) % round.size();
    }
}

} // namespace testsupport
