// SPDX-License-Identifier: GPL-3.0-or-later
// ScriptedTelnetServer: a device server on 127.0.0.1 that plays a script
// instead of serving a line - the hostile peer of the network line's tests
// and of the rfc2217_server fuzz target. It listens on a free loopback port;
// every connection it accepts hears the script from its start, one
// connection at a time. A script that runs out closes the connection.
//
// Steps:
//   Send    `bytes` as they are, in one write
//   Await   read what the client sends until `bytes` has come (the client's
//           last setting, a request); a client that closes ends the script
//   Flood   `bytes` over and over, as fast as the client takes them, until
//           the client closes the connection
//   Hold    nothing more until the client closes the connection
// A Flood, Hold or Await ends after `patience` at the latest, so a client
// that never lets go still lets its test end (and fail on its time bound).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ScriptedTelnetServer {
public:
    struct Step {
        enum class Kind { Send, Await, Flood, Hold };
        Kind kind;
        std::string bytes;
    };
    using Script = std::vector<Step>;

    // The bytes of a client's RFC 2217 stop size setting, its last of the
    // four: what an Await for the settings waits for.
    static const std::string kStopSizeSetting;

    explicit ScriptedTelnetServer(Script script = {},
                                  std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~ScriptedTelnetServer();
    ScriptedTelnetServer(const ScriptedTelnetServer&) = delete;
    ScriptedTelnetServer& operator=(const ScriptedTelnetServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    // "rfc2217://127.0.0.1:PORT" for scheme "rfc2217", and so on.
    std::string address(const char* scheme) const;
    // The script for the connections accepted from now on.
    void play(Script script);
    // Connections whose script has ended, the connection closed.
    int connectionsServed() const { return served_; }

private:
    using Clock = std::chrono::steady_clock;

    void acceptLoop();
    void serve(int connection, const Script& script) const;
    // The steps; false when the connection is to end (the client closed,
    // patience ran out).
    bool sendAll(int connection, const std::string& bytes, Clock::time_point deadline) const;
    bool await(int connection, const std::string& bytes, std::string& heard,
               Clock::time_point deadline) const;
    void flood(int connection, const std::string& pattern, Clock::time_point deadline) const;

    int listener_ = -1;
    uint16_t port_ = 0;
    std::chrono::milliseconds patience_;
    std::mutex mutex_;
    Script script_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

} // namespace testsupport
