// A simulated bus with modules on it and the library talking to it: COM1
// mapped to the bus device, a protocol selected and the port open at the
// rate of the test's choice.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "modproto.h"
#include "modsim/bus.h"
#include "pty_peer.h"

namespace systemtest {

class SimulatedBusSession {
public:
    // Long enough that the simulator's answer lands in the window even on a
    // machine busy with parallel tests.
    static constexpr int kTimeoutMs = 100;

    SimulatedBusSession(int protocol, std::initializer_list<const char*> specs, int32_t baud = 9600,
                        modsim::BusOptions options = {})
        : bus(std::move(options)) {
        for (const char* spec : specs)
            ids.push_back(bus.addModule(spec));
        bus.start();
        com_.emplace(1, bus.devicePath());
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
