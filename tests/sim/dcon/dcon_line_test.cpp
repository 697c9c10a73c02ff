// SPDX-License-Identifier: GPL-3.0-or-later
// What every DCON module does on the line: rates, checksums, addressing,
// broadcasts, address and rate changes and restarts.
#include "sim_fixture.h"

using namespace simtest;

TEST(DconLine, ChecksumModuleNeedsAValidChecksumAndAnswersWithOne) {
    SimBus sim({"hmi@1,crc", "adc@2"});
    EXPECT_EQ(sim.line->ask("$01MD2\r"), dconChecked("!01OPXDISP"));
    EXPECT_EQ(dconChecked("$01M"), "$01MD2\r");
    for (const char* bad : {"$01M\r", "$01MD3\r", "$01Md2\r", "$01MD\r"})
        EXPECT_EQ(sim.line->ask(bad), "") << bad;
    EXPECT_EQ(sim.line->ask(dconChecked("$01XY")), dconChecked("?01"));
    // Without the setting, the digits are part of the command.
    EXPECT_EQ(sim.line->ask(dconChecked("$02M")), "?02\r");
}

TEST(DconLine, ModulesAnswerOnlyAtTheirOwnRate) {
    SimBus sim({"hmi@1", "hmi@7:19200"});
    sim.expectDcon({{"$01M", "!01OPXDISP"}, {"$07M", ""}});
    sim.line->setBaud(19200);
    sim.expectDcon({{"$01M", ""}, {"$07M", "!07OPXDISP"}});
    sim.line->setBaud(4800);
    sim.expectDcon({{"$01M", ""}, {"$07M", ""}});
}

TEST(DconLine, UnaddressedRequestsAndBroadcastsGetNoAnswer) {
    SimBus sim({"hmi@1", "dio@3"});
    sim.expectDcon(
        {{"$02M", ""}, {"#**", ""}, {"~**", ""}, {"$**M", ""}, {"X01M", ""}, {"$1M", ""}});
    // A request split over two writes is still one line.
    sim.line->send("$0");
    EXPECT_EQ(sim.line->receive(20), "");
    EXPECT_EQ(sim.line->ask("1M\r"), "!01OPXDISP\r");
    // Stray bytes without a CR are forgotten after a pause.
    sim.line->send(rtu(bytes({1, 0x11})));
    EXPECT_EQ(sim.line->receive(80), "");
    EXPECT_EQ(sim.line->ask("$01M\r"), "!01OPXDISP\r");
}

// A program that has just spoken MODBUS at one rate and at once asks a DCON
// module at another: the frame's bytes do not begin the DCON line.
TEST(DconLine, BytesHeardAtAnotherRateAreNoPartOfTheNextLine) {
    SimBus sim({"hmi@1", "hmi@7:19200,modbus"});
    sim.line->setBaud(19200);
    EXPECT_FALSE(sim.line->ask(rtu(bytes({7, 0x11}))).empty());
    sim.line->setBaud(9600);
    EXPECT_EQ(sim.line->ask("$01M\r"), "!01OPXDISP\r");
}

TEST(DconLine, SettleReturnsOnceBroadcastsHaveBeenObeyed) {
    SimBus sim({"hmi@1", "hmi@2"});
    for (auto id : sim.ids)
        sim.bus.setInputs(id, 0x11);
    sim.line->send(dconLine("#**"));
    sim.bus.settle();
    for (auto id : sim.ids) {
        EXPECT_TRUE(sim.bus.state(id).sampleNew);
        EXPECT_EQ(sim.bus.state(id).sampledInputs, 0x11u);
    }
}

TEST(DconLine, WireTimeDelaysRepliesByTheirTimeOnTheLine) {
    modsim::BusOptions options;
    options.wireTime = true;
    modsim::Bus bus(options);
    bus.addModule("hmi@1:1200");
    bus.start();
    RawLine line(bus.devicePath(), 1200);
    const auto sent = std::chrono::steady_clock::now();
    // The reply trickles in at the line's pace, a byte every 8.3 ms: read on
    // until its CR.
    std::string reply = line.ask("$01M\r", 1000);
    while (!reply.empty() && reply.back() != '\r') {
        const std::string more = line.receive(100);
        if (more.empty()) break;
        reply += more;
    }
    EXPECT_EQ(reply, "!01OPXDISP\r");
    // 5 + 11 characters of 10 bits at 1200 bit/s.
    EXPECT_GE(std::chrono::steady_clock::now() - sent,
              std::chrono::microseconds(16 * 10 * 1'000'000 / 1200));
}

TEST(DconLine, AReplyPauseHoldsBackTheSecondHalfOfEveryReply) {
    modsim::BusOptions options;
    options.replyPause = std::chrono::milliseconds(60);
    modsim::Bus bus(options);
    bus.addModule("hmi@1");
    bus.start();
    RawLine line(bus.devicePath(), 9600);
    // A receive ends after 10 ms of quiet, well inside the pause.
    EXPECT_EQ(line.ask("$01M\r", 500), "!01OP");
    EXPECT_EQ(line.receive(500), "XDISP\r");
}

// A slow module's reply waits out its turnaround while the bus goes on
// serving the others, with and without wire time.
TEST(DconLine, ASlowModuleAnswersItsTurnaroundAfterTheRequest) {
    for (const bool wireTime : {false, true}) {
        SCOPED_TRACE(wireTime ? "with wire time" : "without wire time");
        modsim::BusOptions options;
        options.wireTime = wireTime;
        modsim::Bus bus(options);
        bus.addModule("adc@2,turnaround=300");
        bus.addModule("hmi@1");
        bus.start();
        RawLine line(bus.devicePath(), 9600);
        const auto sent = std::chrono::steady_clock::now();
        line.send("$02M\r");
        // The quick module answers while the slow one is still turning round.
        EXPECT_EQ(line.ask("$01M\r", 200), "!01OPXDISP\r");
        EXPECT_EQ(line.receive(2000), "!02QLEX-ADC\r");
        EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(300));
    }
}

TEST(DconLine, AddressRateAndChecksumChangeTakeEffectOnRestart) {
    SimBus sim({"hmi@1", "adc@2"});
    sim.expectDcon({
        {"%01050Z0740", "!05"},
        {"%01050Z0B40", "?01"}, // baud codes 01 to 0A
        {"%01050Z0741", "?01"},
        {"%0105000600", "?01"}, // the panel's type is 0Z
        {"%0203000600", "!03"},
        {"$012", "!010Z0740"},  // stored settings
        {"$01M", "!01OPXDISP"}, // still at the old address until restarted
    });
    sim.bus.restartModule(sim.ids[0]);
    sim.bus.restartModule(sim.ids[1]);
    sim.expectDcon({{"$01M", ""}, {"$02M", ""}, {"$03M", "!03QLEX-ADC"}});
    sim.line->setBaud(19200);
    EXPECT_EQ(sim.line->ask(dconChecked("$05M")), dconChecked("!05OPXDISP"));
    const modsim::ModuleState s = sim.bus.state(sim.ids[0]);
    EXPECT_EQ(s.active.address, 5);
    EXPECT_EQ(s.active.baud, 19200);
    EXPECT_TRUE(s.active.checksum);
    EXPECT_EQ(s.restarts, 1u);
}

TEST(DconLine, RestartClearsDisplayKeysAndRestoresTheSavedDisplayMode) {
    SimBus sim({"hmi@1"});
    sim.bus.pressKey(sim.ids[0], 3);
    sim.expectDcon(
        {{"$01TA00", "?01"}, {"$01T000Hello", "!01"}, {"$01SD", "!01"}, {"$01S3", "!01"}});
    EXPECT_EQ(sim.bus.state(sim.ids[0]).displayMode, 3);
    sim.bus.restartModule(sim.ids[0]);
    const modsim::ModuleState s = sim.bus.state(sim.ids[0]);
    EXPECT_EQ(s.lcd, std::string(80, ' '));
    EXPECT_TRUE(s.keys.empty());
    EXPECT_EQ(s.displayMode, 5); // saved with the EEPROM flag (0xD)
}
