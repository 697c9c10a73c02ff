// SPDX-License-Identifier: GPL-3.0-or-later
// The operator panel and the keypad module over DCON, driven by raw lines.
#include "sim_fixture.h"

using namespace simtest;

TEST(DconPanel, AnswersEveryCommandAndKeepsWhatItWasTold) {
    SimBus sim({"hmi@1"});
    // The name field of $01O is 20 bytes, so the name is padded with NULs; $01M and the state show
    // it without them.
    const std::string name20 = std::string("PANEL-A") + std::string(13, '\0');
    sim.expectDcon({
        {"$01M", "!01OPXDISP"},
        {"$012", "!010Z0600"},
        {"$01T205ABC", "!01"},
        {"$01T400X", "?01"}, // row 4
        {"$01T140", "?01"},  // column 40
        {"$01P319", "!01"},
        {"$01P320", "?01"},
        {"$01CP1", "!01"},
        {"$01CP2", "?01"},
        {"$01S6", "!01"},
        {"$01ISE", "!01"},
        {"$01I7", "!01"},
        {"$01IX", "?01"},
        {"$01BT03E8", "!01"},
        {"$01BKE", "!01"},
        {"$01Z1", "!01"},
        {"$01KL1", "!01"},
        {"#010055", ">"},
        {"#0100G5", "?01"},
        {"$01G601F00000000000000", "!01"},
        {"$01G302000000000000000", "?01"}, // a dot row has five dots
        {"$01G801F00000000000000", "?01"}, // slots 0 to 7
        {"$01L\xAA\xBA\xAF\xBF", "!01"},
        {"$01L5\xA5", "!01"},
        {"$01L5A", "?01"}, // not a letter the panel can load
        {"$01O" + name20, "!01"},
        {"$01M", "!01PANEL-A"},
        {"$01XYZ", "?01"},
    });
    const modsim::ModuleState s = sim.bus.state(sim.ids[0]);
    // $01T205ABC wrote from row 2 column 5; the row reads back padded to its 20 columns.
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[0], 2), "     ABC            ");
    // P319 put the cursor at row 3 column 19; P320, column 20, was refused.
    EXPECT_EQ(s.cursorRow, 3);
    EXPECT_EQ(s.cursorColumn, 19);
    EXPECT_EQ(s.codePage, 1);
    EXPECT_EQ(s.displayMode, 6);
    EXPECT_TRUE(s.backlightSmooth);
    EXPECT_EQ(s.backlightLevel, 7);
    EXPECT_EQ(s.buzzerTone, 1000);
    EXPECT_TRUE(s.keyBeep);
    EXPECT_TRUE(s.userLed);
    EXPECT_TRUE(s.extendedKeyBuffer);
    EXPECT_EQ(s.outputs, 0x55u);
    // G6 took '0' as slot 6's code and 1F as its first dot row, the rest zero.
    EXPECT_EQ(s.patterns[6].code, '0');
    EXPECT_EQ(s.patterns[6].rows[0], 0x1F);
    // L with no slot digit loaded four codes from slot 0 on; L5 loaded slot 5 alone.
    EXPECT_EQ(s.patterns[0].code, 0xAA);
    EXPECT_EQ(s.patterns[6].rows[1], 0);
    EXPECT_EQ(s.patterns[5].code, 0xA5);
    EXPECT_EQ(s.name, "PANEL-A");
}

TEST(DconPanel, OnOffBacklightLightsAtLevelZeroAndSmoothDimsToTheLevel) {
    SimBus sim({"hmi@1"});
    const auto lit = [&] { return sim.bus.state(sim.ids[0]).backlightOn; };
    // In on/off mode a nonzero level turns the light off and 0 turns it on; after ISE selects
    // smooth mode, 0 is dark and 9 lights it at level 9.
    sim.expectDcon({{"$01I1", "!01"}});
    EXPECT_FALSE(lit());
    sim.expectDcon({{"$01I0", "!01"}});
    EXPECT_TRUE(lit());
    sim.expectDcon({{"$01ISE", "!01"}, {"$01I0", "!01"}});
    EXPECT_FALSE(lit());
    sim.expectDcon({{"$01I9", "!01"}});
    EXPECT_TRUE(lit());
    EXPECT_EQ(sim.bus.state(sim.ids[0]).backlightLevel, 9);
}

TEST(DconPanel, TextRunsOnIntoTheNextRowAndClearEmptiesTheDisplay) {
    SimBus sim({"hmi@1"});
    // From column 18, AB fills the last two cells of row 0 and CD runs on into row 1.
    sim.expectDcon({{"$01T018ABCD", "!01"}});
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[0], 0).substr(18), "AB");
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[0], 1).substr(0, 2), "CD");
    sim.expectDcon({{"$01T334WXYZ", "!01"}}); // past the last cell: dropped
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[0], 3), std::string(20, ' '));
    // $01T with no position or text blanks the whole display.
    sim.expectDcon({{"$01T", "!01"}});
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[0], 0), std::string(20, ' '));
}

TEST(DconPanel, KeyBufferHoldsEightOrFifteenAndEmptiesOnRead) {
    SimBus sim({"hmi@1"});
    auto& bus = sim.bus;
    for (uint8_t key = 1; key <= 9; ++key)
        EXPECT_EQ(bus.pressKey(sim.ids[0], key), key <= 8);
    // The reply gives the count as one hex digit, then two hex digits per key; the read empties
    // the buffer.
    sim.expectDcon({{"$01K", "!018"
                             "0102030405060708"},
                    {"$01K", "!010"},
                    {"$01KL1", "!01"}});
    for (uint8_t key = 1; key <= 16; ++key)
        EXPECT_EQ(bus.pressKey(sim.ids[0], key == 16 ? 30 : key), key <= 15);
    sim.expectDcon({{"$01K", "!01F"
                             "0102030405060708090A0B0C0D0E0F"}});
    EXPECT_EQ(bus.state(sim.ids[0]).droppedKeys, 2u);
}

TEST(DconPanel, SynchronisedSampleLatchesInputsOnce) {
    SimBus sim({"hmi@1"});
    sim.bus.setInputs(sim.ids[0], 0xA5);
    // $014 replies with a new-sample flag and the latched inputs; the #** broadcast latches A5.
    sim.expectDcon({{"@01", ">A5"}, {"$014", "!000"}, {"#**", ""}});
    sim.bus.setInputs(sim.ids[0], 0x0F);
    // The change to 0F is not latched; the first read reports the new sample and clears the flag.
    sim.expectDcon({{"$014", "!1A5"}, {"$014", "!0A5"}});
}

TEST(DconPanel, WatchdogExpiresWithoutHostOkAndHoldsOutputsSafe) {
    SimBus sim({"hmi@1"});
    // F0 is stored as the safe value before the outputs are set to 0F and the watchdog enabled.
    sim.expectDcon({{"#0100F0", ">"},
                    {"~015S", "!01"},
                    {"~014S", "!01F0"},
                    {"#01000F", ">"},
                    {"~013101", "!01"}, // enabled, 0.1 s
                    {"~012", "!01101"}});
    // Kept alive by host-OK broadcasts...
    for (int i = 0; i < 6; ++i) {
        // Host-OK every 40 ms stays inside the 0.1 s timeout.
        sim.line->send(dconLine("~**"));
        EXPECT_EQ(sim.line->receive(40), "");
    }
    sim.expectDcon({{"~010", "!0100"}});
    // ...and expired without them.
    EXPECT_EQ(sim.line->receive(250), "");
    // After expiry the status reads 04, an output write gets '!' and is not obeyed, and the
    // outputs hold F0.
    sim.expectDcon({{"~010", "!0104"}, {"#010033", "!"}});
    EXPECT_EQ(sim.bus.state(sim.ids[0]).outputs, 0xF0u);
    // ~011 clears the expired status, and writes are obeyed again.
    sim.expectDcon({{"~011", "!01"}, {"~010", "!0100"}, {"#010033", ">"}});
    EXPECT_EQ(sim.bus.state(sim.ids[0]).outputs, 0x33u);
}

TEST(DconPanel, KeypadModuleHasKeysButNoDisplayOrLines) {
    SimBus sim({"keys@5"});
    sim.bus.pressKey(sim.ids[0], 30);
    // Key 30 reads back as count 1 and code 1E; text, input reads and output writes are refused.
    sim.expectDcon({{"$05M", "!05OPXKEYS"},
                    {"$05K", "!0511E"},
                    {"$05BT0000", "!05"},
                    {"$05BKD", "!05"},
                    {"$05T000A", "?05"},
                    {"@05", "?05"},
                    {"#050001", "?05"}});
}
