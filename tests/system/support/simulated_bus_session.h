// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated bus with modules on it and the library talking to it: COM1
// mapped to the bus device (or to ser2net in front of it), a protocol
// selected and the port open at the rate of the test's choice.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modproto.h"
#include "modsim/bus.h"
#include "pty_peer.h"
#include "ser2net_server.h"

namespace systemtest {

// How COM1 reaches the bus: its device, or ser2net on 127.0.0.1 in front of
// it, as an RFC 2217 port or a raw TCP port (the latter fixed at the rate
// the session opens with).
enum class Reach { Device, Rfc2217, RawTcp };

class SimulatedBusSession {
public:
    // Long enough that the simulator's answer lands in the window even on a
    // machine busy with parallel tests.
    static constexpr int kTimeoutMs = 100;

    // Over a network reach, a ser2net that cannot start leaves the port
    // closed and says why in `unavailable`, for the test's skip.
    SimulatedBusSession(int protocol, std::initializer_list<const char*> specs, int32_t baud = 9600,
                        Reach reach = Reach::Device, modsim::BusOptions options = {})
        : bus(std::move(options)) {
        for (const char* spec : specs)
            ids.push_back(bus.addModule(spec));
        bus.start();
        if (reach != Reach::Device) {
            server.emplace(bus.devicePath(), baud);
            if (!server->running()) {
                unavailable = "ser2net unavailable: " + server->failure();
                return;
            }
        }
        com_.emplace(1, reach == Reach::Device    ? bus.devicePath()
                        : reach == Reach::Rfc2217 ? server->rfc2217Address()
                                                  : server->tcpAddress());
        EXPECT_EQ(ProtocolSwitch(protocol), 1);
        ProtocolInit();
        open(baud);
    }
    ~SimulatedBusSession() {
        int32_t result = -1;
        ClosePort(handle, &result);
        ProtocolDone();
    }
    SimulatedBusSession(const SimulatedBusSession&) = delete;
    SimulatedBusSession& operator=(const SimulatedBusSession&) = delete;

    // Reopens COM1 at another rate.
    void open(int32_t baud) {
        int32_t result = -1;
        if (handle != 0) ClosePort(handle, &result);
        result = -1;
        handle = OpenPort(1, baud, 8, 0, 1, kTimeoutMs, &result);
        ASSERT_EQ(result, MODPROTO_OK);
        ASSERT_NE(handle, 0);
    }
    modsim::ModuleState state(std::size_t index) const { return bus.state(ids.at(index)); }

    modsim::Bus bus;
    std::vector<modsim::Bus::ModuleId> ids;
    std::optional<testsupport::Ser2netServer> server; // over a network reach
    std::string unavailable;
    modproto_handle handle = 0;

private:
    std::optional<testsupport::ScopedComPort> com_;
};

// Runs one library call with its result preset to -1, as the program does,
// and returns the result.
template <typename Call> int32_t run(Call call) {
    int32_t result = -1;
    call(&result);
    return result;
}

} // namespace systemtest
