// SPDX-License-Identifier: GPL-3.0-or-later
// Ports mapped to network lines, with the far end played by the test on the
// loopback interface: malformed addresses and servers that are not there or
// do not speak RFC 2217 fail the open with 6; a raw TCP line reached by an
// IPv6 literal drops what waited before a request, and a server that closes
// the connection leaves a lost line.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "modproto.h"
#include "pty_peer.h"
#include "ser2net_server.h"

using namespace testsupport;

namespace {

// A TCP server on the loopback interface that takes one connection and plays
// a script on it, on a thread of its own.
class LoopbackServer {
public:
    explicit LoopbackServer(int family) {
        listener_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage address{};
        socklen_t size = 0;
        if (family == AF_INET6) {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
            v6.sin6_family = AF_INET6;
            v6.sin6_addr = in6addr_loopback;
            size = sizeof v6;
        } else {
            auto& v4 = reinterpret_cast<sockaddr_in&>(address);
            v4.sin_family = AF_INET;
            v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            size = sizeof v4;
        }
        auto* any = reinterpret_cast<sockaddr*>(&address);
        if (listener_ < 0 || bind(listener_, any, size) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, any, &size) != 0)
            return;
        port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                         : reinterpret_cast<sockaddr_in&>(address).sin_port);
    }
    ~LoopbackServer() {
        stop_ = true;
        if (script_.joinable()) script_.join();
        if (listener_ >= 0) close(listener_);
    }

    // 0 where the family cannot listen on loopback here.
    uint16_t port() const { return port_; }

    // Accepts one connection and runs `script` on it; the connection closes
    // when the script returns.
    void serve(std::function<void(int connection, const std::atomic<bool>& stop)> script) {
        script_ = std::thread([this, script] {
            pollfd p{listener_, POLLIN, 0};
            while (!stop_ && poll(&p, 1, 20) == 0) {
            }
            if (stop_) return;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            script(connection, stop_);
            close(connection);
        });
    }

private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread script_;
};

// Reads until `end` has arrived (or the test ends); what was read.
Bytes readThrough(int fd, char end, const std::atomic<bool>& stop) {
    Bytes got;
    char c = 0;
    while (!stop && got.find(end) == Bytes::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) == 1 && read(fd, &c, 1) == 1) got += c;
    }
    return got;
}

void waitForStop(const std::atomic<bool>& stop) {
    while (!stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// OpenPort on COM1 mapped to `address`: the result, with the handle checked
// to be 0 when the open failed.
int32_t openMapped(const std::string& address, int protocol = 1) {
    ScopedComPort com1(1, address);
    EXPECT_EQ(ProtocolSwitch(protocol), 1);
    ProtocolInit();
    int32_t result = -1;
    const modproto_handle h = OpenPort(1, 9600, 8, 0, 1, 100, &result);
    if (result != MODPROTO_OK) {
        EXPECT_EQ(h, 0) << address;
    }
    int32_t closed = -1;
    ClosePort(h, &closed);
    ProtocolDone();
    return result;
}

} // namespace

TEST(NetworkOpen, MalformedAddressesGive6) {
    for (const char* address : {"rfc2217://127.0.0.1", "tcp://127.0.0.1:", "tcp://127.0.0.1:0",
                                "tcp://127.0.0.1:99999", "rfc2217://[::1:7000", "tcp://::1:7000",
                                "tcp://[::1]7000", "rfc2217://:7000", "tcp://[]:7000"})
        EXPECT_EQ(openMapped(address), MODPROTO_OPEN_FAILED) << address;
}

TEST(NetworkOpen, APortNobodyListensOnGives6) {
    const uint16_t port = Ser2netServer::freeLoopbackPort();
    ASSERT_NE(port, 0);
    for (const char* scheme : {"rfc2217", "tcp"}) {
        const std::string address = std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
        EXPECT_EQ(openMapped(address), MODPROTO_OPEN_FAILED) << address;
    }
}

// A telnet server without the COM-PORT-OPTION could never set the line.
TEST(NetworkOpen, AServerRefusingPortControlGives6) {
    LoopbackServer server(AF_INET);
    ASSERT_NE(server.port(), 0);
    server.serve([](int connection, const std::atomic<bool>& stop) {
        const Bytes refusal = {char(255), char(254), char(44)}; // IAC DONT COM-PORT-OPTION
        EXPECT_EQ(write(connection, refusal.data(), refusal.size()), 3);
        waitForStop(stop);
    });
    EXPECT_EQ(openMapped("rfc2217://127.0.0.1:" + std::to_string(server.port())),
              MODPROTO_OPEN_FAILED);
}

// A server that takes the connection and never answers the negotiation: the
// open gives up at its bound instead of waiting for ever.
TEST(NetworkOpen, AServerThatNeverNegotiatesGives6) {
    LoopbackServer server(AF_INET);
    ASSERT_NE(server.port(), 0);
    server.serve([](int, const std::atomic<bool>& stop) { waitForStop(stop); });
    EXPECT_EQ(openMapped("rfc2217://127.0.0.1:" + std::to_string(server.port())),
              MODPROTO_OPEN_FAILED);
}

TEST(RawTcpLine, AnIpv6LiteralStaleInputDroppedAndTheServerLeaving) {
    LoopbackServer server(AF_INET6);
    if (server.port() == 0) GTEST_SKIP() << "no IPv6 loopback here";
    std::atomic<bool> requestHeard{false};
    std::atomic<bool> leave{false};
    server.serve([&](int connection, const std::atomic<bool>& stop) {
        // An answer to nobody's request, waiting before the library asks.
        const Bytes stale = "!01STALE\r";
        EXPECT_EQ(write(connection, stale.data(), stale.size()), ssize_t(stale.size()));
        EXPECT_EQ(readThrough(connection, '\r', stop), "$01M\r");
        requestHeard = true;
        const Bytes reply = "!01OPXDISP\r";
        EXPECT_EQ(write(connection, reply.data(), reply.size()), ssize_t(reply.size()));
        while (!stop && !leave)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    ScopedComPort com1(1, "tcp://[::1]:" + std::to_string(server.port()));
    ASSERT_EQ(ProtocolSwitch(1), 1);
    ProtocolInit();
    int32_t r = -1;
    const modproto_handle h = OpenPort(1, 9600, 8, 0, 1, 200, &r);
    ASSERT_EQ(r, MODPROTO_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the stale reply is in
    char name[MODPROTO_TEXT_MAX] = {};
    r = -1;
    ReadModuleName(h, 1, name, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_STREQ(name, "OPXDISP");
    EXPECT_TRUE(requestHeard);

    leave = true; // the server closes the connection
    r = -1;
    for (int i = 0; i < 50 && r != MODPROTO_PORT_NOT_OPEN; ++i)
        ReadModuleName(h, 1, name, 0, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN);
    r = -1;
    ClosePort(h, &r);
    EXPECT_EQ(r, MODPROTO_NOTHING_TO_CLOSE);
    ProtocolDone();
}
