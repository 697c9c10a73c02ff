// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace testsupport {

PtyPeer::PtyPeer() {
    // The master is opened non-blocking, so reads and writes return EAGAIN instead of stalling;
    // send() and the reading loops rely on that and wait with poll() themselves.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // grantpt and unlockpt must both succeed before the slave can be opened by its name, so any
    // failure here ends construction with an exception.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot create a pseudo-terminal");
    char name[128];
    // ptsname_r writes the slave's path into the 128-byte buffer; tests hand slavePath() to the
    // library as the device to open.
    if (ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("ptsname failed");
    slavePath_ = name;
    // Raw on the slave side from the start, so nothing the test writes before
    // the library configures the line gets cooked.
    int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // If the slave cannot be opened here, construction still succeeds and the line keeps its
    // default settings.
    if (slave >= 0) {
        termios tio{};
        tcgetattr(slave, &tio);
        // cfmakeraw turns off echo, canonical line editing and output processing, so bytes pass
        // through unchanged.
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
        close(slave);
    }
}

// Both threads are joined before the master is closed, so neither loop polls or reads a closed
// descriptor; after hangUp() master_ is -1 and nothing is closed twice.
PtyPeer::~PtyPeer() {
    stopAnswering();
    stopServing();
    if (master_ >= 0) close(master_);
}

// Loops until every byte is written, advancing `done` past each partial write.
void PtyPeer::send(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // With the buffer full, it waits up to 100 ms for room and tries again; there is no
            // overall deadline, so it only returns once the slave side drains or write fails
            // another way.
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            throw std::runtime_error("write to pseudo-terminal failed");
        }
    }
}

// Turns an even pause into absolute times: piece i goes out i*pause after the request is heard, so
// three pieces with a 20 ms pause go at 0, 20 and 40 ms; the single-reply overload passes a zero
// pause, so its one piece goes at once.
void PtyPeer::answerNextRequest(const std::vector<Bytes>& pieces, std::chrono::milliseconds pause) {
    std::vector<TimedPiece> timed;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        timed.push_back({pause * static_cast<int>(i), pieces[i]});
    answerNextRequest(timed);
}

void PtyPeer::answerNextRequest(const std::vector<TimedPiece>& pieces) {
    // A previous answerer is joined first, so only one thread ever reads the master for answering.
    stopAnswering();
    // Whatever is already on the line belongs to earlier requests (one that
    // went unanswered, say): keep it for receive(), but do not answer it, or
    // the reply would race the library's drop of stale input.
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        // A zero timeout drains only what is already waiting and never blocks.
        if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
        char buf[512];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard lock(mutex_);
        heard_.append(buf, static_cast<std::size_t>(n));
    }
    {
        // Room for a request taken in one read: the answerer allocates nothing
        // while the library's exchange runs.
        std::lock_guard lock(mutex_);
        heard_.reserve(heard_.size() + 512);
    }
    answering_ = true;
    // The lambda keeps its own copy of `pieces`, so the caller's vector may go away; the thread
    // answers at most one request and then returns.
    answerer_ = std::thread([this, pieces] {
        while (answering_) {
            pollfd p{master_, POLLIN, 0};
            // 10 ms poll slices let stopAnswering() end the wait within about 10 ms.
            const int ready = poll(&p, 1, 10);
            if (ready > 0 && !(p.revents & POLLIN)) // slave not open yet (POLLHUP)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (ready <= 0 || !(p.revents & POLLIN)) continue;
            char buf[512];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            {
                std::lock_guard lock(mutex_);
                heard_.append(buf, static_cast<std::size_t>(n));
            }
            // Piece times count from the first read of the request, not from its end, so a reply
            // can go out while the request is still arriving.
            const auto heardAt = std::chrono::steady_clock::now();
            for (const TimedPiece& piece : pieces) {
                // Each piece has an absolute time from heardAt, so a late send of one piece does
                // not push back the next; a piece whose time has passed goes out at once.
                std::this_thread::sleep_until(heardAt + piece.after);
                send(piece.bytes);
            }
            return;
        }
    });
}

// Clearing the flag only stops the waiting loop; once a request was heard, join() waits until
// every piece has been sent.
void PtyPeer::stopAnswering() {
    answering_ = false;
    if (answerer_.joinable()) answerer_.join();
}

// Stopping the answerer first makes heard_ complete and leaves receive() as the only reader of the
// master.
Bytes PtyPeer::receive(int waitMs, int quietMs) {
    stopAnswering();
    Bytes out;
    {
        std::lock_guard lock(mutex_);
        // Emptying heard_ means each byte is returned by one receive() only.
        out = std::exchange(heard_, Bytes{});
    }
    int wait = waitMs;
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        // Until a byte is in hand it waits up to waitMs; after that only quietMs. For receive(200,
        // 5), the first byte may take up to 200 ms, then gathering stops after 5 ms of silence; if
        // heard_ already held bytes, waitMs is never used.
        if (poll(&p, 1, out.empty() ? wait : quietMs) <= 0 || !(p.revents & POLLIN)) break;
        char buf[512];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        wait = 0;
    }
    return out;
}

termios PtyPeer::slaveSettings() const {
    termios tio{};
    // Terminal attributes are shared by both ends of a pseudo-terminal pair, so reading them
    // through the master shows what the library set on the slave.
    tcgetattr(master_, &tio);
    return tio;
}

void PtyPeer::serve(Framing framing, Handler handler) {
    // Any running server thread is joined first, so serve() can be called again with a new
    // handler.
    stopServing();
    serving_ = true;
    server_ =
        std::thread([this, framing, handler = std::move(handler)] { serveLoop(framing, handler); });
}

void PtyPeer::stopServing() {
    serving_ = false;
    if (server_.joinable()) server_.join();
}

// master_ becomes -1, so a later send() fails its write and throws, and the destructor closes
// nothing.
void PtyPeer::hangUp() {
    stopAnswering();
    stopServing();
    if (master_ >= 0) close(master_);
    master_ = -1;
}

std::vector<Bytes> PtyPeer::served() const {
    std::lock_guard lock(mutex_);
    return served_;
}

// pending keeps bytes not yet cut into a frame across reads.
void PtyPeer::serveLoop(Framing framing, Handler handler) {
    Bytes pending;
    auto answer = [&](Bytes request) {
        {
            std::lock_guard lock(mutex_);
            // The request is recorded before the handler runs, so served() lists it even when the
            // handler returns nullopt.
            served_.push_back(request);
        }
        if (auto reply = handler(request)) send(*reply);
    };
    while (serving_) {
        pollfd p{master_, POLLIN, 0};
        // With Silence framing and a frame under way, the slice shrinks to 4 ms: 4 ms with no new
        // byte ends the frame.
        const int ready = poll(&p, 1, framing == Framing::Silence && !pending.empty() ? 4 : 10);
        if (ready > 0 && (p.revents & POLLIN)) {
            char buf[512];
            ssize_t n = read(master_, buf, sizeof buf);
            if (n > 0) pending.append(buf, static_cast<std::size_t>(n));
            if (framing == Framing::CarriageReturn) {
                // Each complete frame up to and including its CR is cut off and answered in order;
                // for "$01M\r$02", "$01M\r" is answered and "$02" waits for more bytes.
                for (auto cr = pending.find('\r'); cr != Bytes::npos; cr = pending.find('\r')) {
                    Bytes frame = pending.substr(0, cr + 1);
                    pending.erase(0, cr + 1);
                    answer(frame);
                }
            }
        } else if (ready == 0 && framing == Framing::Silence && !pending.empty()) {
            // The whole of pending is answered as one frame, and pending is left empty.
            answer(std::exchange(pending, Bytes{}));
        } else if (ready > 0) {
            // Slave not open (POLLHUP): wait for the library to open it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

ScopedVariable::ScopedVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
    // previous_ stays empty when the variable was unset, so the destructor unsets it instead of
    // setting an empty value.
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    setenv(name_.c_str(), value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// Produces space-separated pairs, e.g. bytes 0x01 0xAB become "01 AB"; the 4-byte buffer fits a
// space, two digits and the terminator.
std::string hex(const Bytes& bytes) {
    std::string out;
    char item[4];
    for (unsigned char c : bytes) {
        std::snprintf(item, sizeof item, out.empty() ? "%02X" : " %02X", c);
        out += item;
    }
    return out;
}

} // namespace testsupport
