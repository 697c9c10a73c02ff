// SPDX-License-Identifier: GPL-3.0-or-later
// Ser2netServer: Debian's ser2net, started for a test or a benchmark in front
// of one serial device (a simulated bus, a PtyPeer), listening on 127.0.0.1
// only, on two free ports:
//
//   rfc2217Address()  telnet with RFC 2217: the client sets the line
//   tcpAddress()      raw TCP: the line runs at `fixedBaud` 8N1, set by ser2net
//
// The configuration (ser2net 4.x YAML) and ser2net's output go to a folder of
// their own under the temporary folder. Set up as a device server for polling
// should be: chardelay off and nodelay on, so ser2net passes bytes on as they
// come instead of gathering them.
// Where ser2net is not installed or does not come up, running() is false and
// failure() says why, for a test's skip message.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace testsupport {

class Ser2netServer {
public:
    Ser2netServer(const std::string& device, int32_t fixedBaud);
    ~Ser2netServer(); // stops ser2net and removes its folder
    Ser2netServer(const Ser2netServer&) = delete;
    Ser2netServer& operator=(const Ser2netServer&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    std::string rfc2217Address() const;
    std::string tcpAddress() const;

    // Ends ser2net at once (SIGKILL), as a crashed or powered-off server
    // ends, and waits until it is gone.
    void kill();

    // A loopback TCP port nobody listens on at the moment of the call.
    static uint16_t freeLoopbackPort();

private:
    bool start(const std::string& device, int32_t fixedBaud);
    bool listening() const;
    std::string output() const;

    std::string program_;
    std::string folder_;
    uint16_t rfc2217Port_ = 0;
    uint16_t tcpPort_ = 0;
    pid_t pid_ = -1;
    std::string failure_;
};

} // namespace testsupport
