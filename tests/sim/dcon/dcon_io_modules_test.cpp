// SPDX-License-Identifier: GPL-3.0-or-later
// The analog input, discrete I/O and analog output modules over DCON.
#include <thread>

#include "sim_fixture.h"

using namespace simtest;

TEST(DconAnalogInput, ReportsEveryChannelOrOneAndFixedValuesWhenInjected) {
    SimBus sim({"adc@2"});
    sim.bus.setAnalog(sim.ids[0], 0, 100);
    sim.bus.setAnalog(sim.ids[0], 1, -200);
    sim.bus.setAnalog(sim.ids[0], 15, 9999);
    sim.bus.setAnalog(sim.ids[0], 3, -123);
    const std::string all = sim.line->ask(dconLine("#02"));
    // The all-channels reply is '>' then sixteen signed five-character fields then CR: 1 + 16 * 5
    // + 1 = 82 bytes.
    ASSERT_EQ(all.size(), 1u + 16 * 5 + 1) << all;
    EXPECT_EQ(all.substr(0, 11), ">+0100-0200");
    // Channel n's field starts at 1 + 5n, so channel 3 is at 16 and channel 15 at 76, just before
    // the CR.
    EXPECT_EQ(all.substr(16, 5), "-0123");
    EXPECT_EQ(all.substr(76), "+9999\r");
    // The channel after the address is one hex digit: F reads channel 15, while G is no digit and
    // gets the '?' reply.
    sim.expectDcon({{"#023", ">-0123"},
                    {"#02F", ">+9999"},
                    {"#02G", "?02"},
                    {"$02M", "!02QLEX-ADC"},
                    {"$022", "!02000600"}});
    EXPECT_EQ(sim.bus.state(sim.ids[0]).analog[3], -123);
}

TEST(DconAnalogInput, ChannelsMoveUntilFixed) {
    SimBus sim({"adc@2"});
    // With no fixed value the channel moves on its own, so two reads 130 ms apart differ.
    const std::string first = sim.line->ask(dconLine("#024"));
    std::this_thread::sleep_for(std::chrono::milliseconds(130));
    const std::string later = sim.line->ask(dconLine("#024"));
    ASSERT_EQ(first.size(), 7u);
    EXPECT_NE(first, later);
    EXPECT_NE(sim.bus.analogValue(sim.ids[0], 4),
              sim.bus.analogValue(sim.ids[0], 5)); // channels differ
    sim.bus.setAnalog(sim.ids[0], 4, 42);
    sim.expectDcon({{"#024", ">+0042"}});
    sim.bus.releaseAnalog(sim.ids[0], 4);
    EXPECT_NE(sim.line->ask(dconLine("#024")), dconLine(">+0042"));
}

TEST(DconAnalogInput, SetpointsAreStoredEnabledListedAndCleared) {
    SimBus sim({"adc@2"});
    // The refused cases show the fields after channel 5 and threshold -0300: trigger mode 0 to 3,
    // port A or B, bit 0 to 7, then a last digit. IL lists the setpoint with its enable flag added
    // at the end, 0 before IU21 and 1 after.
    sim.expectDcon({
        {"$02IS25-03001B71", "!02"},
        {"$02IL2", "!025-03001B710"},
        {"$02IU21", "!02"},
        {"$02IL2", "!025-03001B711"},
        {"$02IL3", "!020"},          // an empty setpoint: the short reply
        {"$02IS25-03004B71", "?02"}, // trigger modes 0 to 3
        {"$02IS25-03001C71", "?02"}, // ports A and B
        {"$02IS25-03001B81", "?02"}, // bits 0 to 7
        {"$02IS25+1A001B71", "?02"},
        {"$02IE1", "!02"},
        {"$02IE4", "?02"},
        {"$02ILG", "?02"},
    });
    EXPECT_EQ(sim.bus.state(sim.ids[0]).intellect, 1);
    // IC clears the setpoints, so setpoint 2 lists as the short empty reply again.
    sim.expectDcon({{"$02IC", "!02"}, {"$02IL2", "!020"}});
}

TEST(DconAnalogInput, AnEnabledSetpointDrivesItsOutput) {
    SimBus sim({"adc@2"});
    sim.bus.setAnalog(sim.ids[0], 5, -500);
    // Below -300 on channel 5: port B bit 7 on.
    sim.expectDcon({{"$02IS25-03002B71", "!02"}, {"$02IU21", "!02"}});
    // A quiet 30 ms with no request gives the module time to act on its enabled setpoints.
    EXPECT_EQ(sim.line->receive(30), "");                  // the module runs while we wait
    EXPECT_EQ(sim.bus.state(sim.ids[0]).adcOutputs[1], 0); // intelligent mode still off
    sim.expectDcon({{"$02IE1", "!02"}});
    EXPECT_EQ(sim.line->receive(30), "");
    // With intelligent mode on, the setpoint sets bit 7 of port B: 0x80.
    EXPECT_EQ(sim.bus.state(sim.ids[0]).adcOutputs[1], 0x80);
}

TEST(DconDiscreteIo, OutputsInputsAndConfiguration) {
    SimBus sim({"dio@3", "dio@4,nocfg"});
    sim.expectDcon({
        {"@03", ">FFFFFF07"}, // outputs off (active-low), inputs idle high
        {"$03DC", "!030000FF07"},
        {"@0300FF0000", ">"},
        {"@03", ">00FFFF07"}, // only the output lines follow the write
        {"@0300FF00G0", "?03"},
        {"$04DC", "?04"},
        {"@04", ">FFFFFF07"},
    });
    // Input 16 clears the low bit of the third two-digit group (FF to FE) and input 26 bit 2 of
    // the last (07 to 03).
    sim.bus.setInput(sim.ids[0], 16, false);
    sim.bus.setInput(sim.ids[0], 26, false);
    sim.expectDcon({{"@03", ">00FFFE03"}});
    EXPECT_EQ(sim.bus.state(sim.ids[0]).outputs, 0x00FF00u);
}

TEST(DconDiscreteIo, PowerUpValuesComeBackAfterRestart) {
    SimBus sim({"dio@3"});
    sim.expectDcon(
        {{"@0312340000", ">"}, {"~035P", "!03"}, {"~034P", "!0300003412"}, {"@0300000000", ">"}});
    // Outputs were zeroed just before, so 0x3412 after the restart comes from the value ~035P
    // stored.
    sim.bus.restartModule(sim.ids[0]);
    EXPECT_EQ(sim.bus.state(sim.ids[0]).outputs, 0x3412u);
}

TEST(DconAnalogOutput, SetsChannelsAsPercentOfSpan) {
    SimBus sim({"dac@0"});
    sim.expectDcon({
        {"$00M", "!007024"},
        {"#000+050.00", ">"},
        {"#001-099.95", ">"},
        {"#000+100.01", "?00"},
        {"#004+000.00", "?00"},
        {"#000+05.000", "?00"},
    });
    const modsim::ModuleState s = sim.bus.state(sim.ids[0]);
    EXPECT_EQ(s.lastDacCommand, "#001-099.95");
    // Outputs are hundredths of a percent: +050.00 gives 5000 and -099.95 gives -9995.
    EXPECT_EQ(s.dacOutput[0], 5000);
    EXPECT_EQ(s.dacOutput[1], -9995);
}
