// SPDX-License-Identifier: GPL-3.0-or-later
// PtyPeer: the far end of a pseudo-terminal, playing the module side of the
// bus in wire tests. The library opens the slave end (through MODPROTO_COMn);
// the test reads requests from and writes replies to the master end.
//
// Two ways to answer:
//  - answerNextRequest() before calling a single-exchange operation: the
//    reply goes out as soon as the request has begun to arrive (the library
//    drops whatever the line holds before it sends a request, so a reply
//    written earlier would be lost, like a late one);
//  - serve() a handler on a background thread for operations that make
//    several exchanges.
// send() puts bytes on the line at once: what the exported PRead and Echo
// find waiting, or a stale reply an operation must not take.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Bytes = std::string; // raw bytes, embedded zeros allowed

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }

    // Writes bytes for the library to read.
    void send(const Bytes& bytes);
    // Writes `reply` once the library's next request begins to arrive (on a
    // thread of its own; not together with serve()). Bytes already on the
    // line are earlier requests and get no answer. The request stays
    // available to receive().
    void answerNextRequest(const Bytes& reply) { answerNextRequest({reply}, {}); }
    // The same with the reply in pieces, `pause` apart (a slow module, or
    // bytes that follow a reply).
    void answerNextRequest(const std::vector<Bytes>& pieces, std::chrono::milliseconds pause);
    // The same with each piece sent at its own time after the request began
    // to arrive (a late module, or a reply that trickles in).
    struct TimedPiece {
        std::chrono::milliseconds after;
        Bytes bytes;
    };
    void answerNextRequest(const std::vector<TimedPiece>& pieces);
    // Everything the library wrote so far; waits up to `waitMs` for the
    // first byte, then gathers until the line has been quiet for `quietMs`.
    // An answer still waiting for its request is given up.
    Bytes receive(int waitMs = 0, int quietMs = 5);
    // The line settings the library applied to the slave end.
    termios slaveSettings() const;

    // How a request frame ends: at a CR (DCON), or after the line has been
    // quiet for a few milliseconds (binary frames).
    enum class Framing { CarriageReturn, Silence };
    using Handler = std::function<std::optional<Bytes>(const Bytes& request)>;
    // Answers every request frame with what the handler returns (nothing for
    // nullopt) until stopServing() or destruction.
    void serve(Framing framing, Handler handler);
    void stopServing();
    // Requests seen by serve(), in order.
    std::vector<Bytes> served() const;
    // Closes the master end, as an unplugged adapter would vanish: the slave
    // end hangs up. Nothing can be sent or received afterwards.
    void hangUp();

private:
    void serveLoop(Framing framing, Handler handler);
    void stopAnswering();

    int master_ = -1;
    std::string slavePath_;
    std::thread server_;
    std::atomic<bool> serving_{false};
    mutable std::mutex mutex_;
    std::vector<Bytes> served_;
    std::thread answerer_;
    std::atomic<bool> answering_{false};
    Bytes heard_; // request bytes the answerer took off the line
};

// Sets an environment variable for the lifetime of the object; what was
// there before comes back at the end.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Points COMn at a device for the lifetime of the object.
class ScopedComPort : public ScopedVariable {
public:
    ScopedComPort(int port, const std::string& device)
        : ScopedVariable("MODPROTO_COM" + std::to_string(port), device) {}
};

// Bytes as spaced upper-case hex, for readable failure messages.
std::string hex(const Bytes& bytes);
// "\r"-terminated text helper: dcon("$01M") == "$01M\r".
inline Bytes dcon(const std::string& body) {
    return body + "\r";
}

} // namespace testsupport
