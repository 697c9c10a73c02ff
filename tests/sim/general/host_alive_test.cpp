// SPDX-License-Identifier: GPL-3.0-or-later
// Host-alive broadcasts are counted by the modules that hear them, so a test
// can tell that the program sent one.
#include "sim_fixture.h"

using namespace simtest;

TEST(HostAlive, DconBroadcastIsHeardByEveryModuleAtTheRate) {
    SimBus sim({"hmi@1", "dio@3,crc", "hmi@7:19200"});
    sim.line->send(dconLine("~**"));
    sim.bus.settle();
    EXPECT_EQ(sim.bus.state(sim.ids[0]).hostAliveHeard, 1u);
    EXPECT_EQ(sim.bus.state(sim.ids[1]).hostAliveHeard, 0u); // needs its checksum
    EXPECT_EQ(sim.bus.state(sim.ids[2]).hostAliveHeard, 0u); // another rate
    sim.line->send(dconChecked("~**"));
    sim.bus.settle();
    EXPECT_EQ(sim.bus.state(sim.ids[1]).hostAliveHeard, 1u);
}

TEST(HostAlive, ModbusBroadcastIsHeard) {
    SimBus sim({"hmi@1,modbus"});
    sim.line->send(rtu(bytes({0, 6, 0, 0xFF, 0, 0})));
    sim.bus.settle();
    EXPECT_EQ(sim.bus.state(sim.ids[0]).hostAliveHeard, 1u);
    sim.line->send(rtu(bytes({1, 6, 0, 0x91, 0, 0}))); // another register: not host-alive
    sim.bus.settle();
    EXPECT_EQ(sim.bus.state(sim.ids[0]).hostAliveHeard, 1u);
}
