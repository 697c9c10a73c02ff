// SPDX-License-Identifier: GPL-3.0-or-later
// The MODBUS RTU panel driven by raw frames.
#include "sim_fixture.h"

using namespace simtest;
using B = std::initializer_list<int>;

namespace {

// Makes text exactly size bytes, cutting it or filling with NULs, the form of the fixed-width name
// and serial fields in frames.
std::string padded(const std::string& text, std::size_t size) {
    std::string out = text;
    out.resize(size, '\0');
    return out;
}

} // namespace

TEST(ModbusPanel, IdentityTellsTypeNameSerialAndDisplaySize) {
    SimBus sim({"hmi@7,modbus", "hmi@9,modbus,small"});
    // The identity reply is address, function 0x11, byte count 31, the 31 data bytes and a
    // two-byte CRC: 36 bytes.
    const std::string large = sim.line->ask(rtu(bytes({7, 0x11})));
    ASSERT_EQ(large.size(), 36u) << hex(large);
    EXPECT_EQ(large.substr(0, 5), bytes({7, 0x11, 31, 1, 0xFF}));
    // After the bytes 1 and 0xFF come the 20-byte name and the 8-byte serial, both NUL-padded.
    EXPECT_EQ(large.substr(5, 20), padded("OPXDISP", 20));
    EXPECT_EQ(large.substr(25, 8), padded(sim.bus.state(sim.ids[0]).serial, 8));
    // Byte 33 flags the display size: 1 for the default panel, 0 for the one built small.
    EXPECT_EQ(large[33], 1);
    // Rebuilding the frame from its first 34 bytes reproduces it, so the last two are its CRC.
    EXPECT_EQ(large, rtu(large.substr(0, 34)));
    const std::string small = sim.line->ask(rtu(bytes({9, 0x11})));
    ASSERT_EQ(small.size(), 36u);
    EXPECT_EQ(small[33], 0);
}

TEST(ModbusPanel, WithWireTimeTheAnswerFollowsTheFrameGapAndTheTurnaround) {
    modsim::BusOptions options;
    options.wireTime = true;
    modsim::Bus bus(options);
    bus.addModule("hmi@7,modbus");
    bus.start();
    RawLine line(bus.devicePath(), 9600);
    const auto sent = std::chrono::steady_clock::now();
    // The reply is address, function, count, one input byte and CRC: 6 bytes. The lower bound
    // below works out to 14583 + 3645 + 1000 = 19228 microseconds.
    EXPECT_EQ(line.ask(rtu(bytes({7, 0x02, 0, 0, 0, 8})), 1000).size(), 6u);
    // 8 request and 6 reply characters of 10 bits, the 3.5 characters of
    // silence that end the request, and the 1 ms turnaround, at 9600 bit/s.
    EXPECT_GE(
        std::chrono::steady_clock::now() - sent,
        std::chrono::microseconds((8 + 6) * 10 * 1'000'000 / 9600 + 35 * 1'000'000 / 9600 + 1000));
}

TEST(ModbusPanel, DisplayPatternsToneAndBacklightRegisters) {
    SimBus sim({"hmi@7,modbus", "hmi@9,modbus,small"});
    // Cells are registers 0 to 79 at 20 per row, so 26 to 28 are row 1 columns 6 to 8 and writing
    // 0 to 43 puts the cursor at row 2 column 3. Registers 0x50 + 8 * 2 = 0x60 onward hold slot
    // 2's eight dot rows. 0x91 takes the buzzer tone and 0x92 the backlight level, where 16 is
    // refused; register 144 gets exception 2.
    sim.expectRtu({
        {bytes({7, 0x10, 0, 26, 0, 3, 6, 0, 'A', 0, 'B', 0, 'C'}), bytes({7, 0x10, 0, 26, 0, 3})},
        {bytes({7, 0x10, 0, 5, 0, 0, 0}), bytes({7, 0x90, 3})}, // no registers: not a valid write
        {bytes({7, 0x06, 0, 43, 0, 0}), bytes({7, 0x06, 0, 43, 0, 0})}, // 0 to a cell: the cursor
        {bytes({7, 0x10, 0, 0x50 + 16, 0, 8, 16, 0, 0x1F, 0, 0,   0,
                0, 0,    0, 0,         0, 0, 0,  0, 0,    0, 0x11}),
         bytes({7, 0x10, 0, 0x60, 0, 8})},
        {bytes({7, 0x06, 0, 0x51, 0, 0x20}), bytes({7, 0x86, 3})}, // five dots a row
        {bytes({7, 0x06, 0, 0x91, 0x03, 0xE8}), bytes({7, 0x06, 0, 0x91, 0x03, 0xE8})},
        {bytes({7, 0x06, 0, 0x92, 0, 9}), bytes({7, 0x06, 0, 0x92, 0, 9})},
        {bytes({7, 0x06, 0, 0x92, 0, 16}), bytes({7, 0x86, 3})},
        {bytes({7, 0x06, 0, 144, 0, 1}), bytes({7, 0x86, 2})},
        {bytes({7, 0x03, 0, 26, 0, 3}), bytes({7, 0x03, 6, 0, 'A', 0, 'B', 0, 'C'})},
        {bytes({7, 0x10, 0, 79, 0, 2, 4, 0, 'Z', 0, 'Y'}),
         bytes({7, 0x90, 3})}, // 'Y' is no dot row: nothing written
        {bytes({9, 0x06, 0, 32, 0, 'A'}), bytes({9, 0x86, 2})}, // past a 2x16 display
        {bytes({9, 0x06, 0, 31, 0, 'A'}), bytes({9, 0x06, 0, 31, 0, 'A'})},
    });
    const modsim::ModuleState s = sim.bus.state(sim.ids[0]);
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[0], 1).substr(6, 3), "ABC");
    // The refused two-register write left cell 79 blank as well, though 'Z' alone was valid.
    EXPECT_EQ(s.lcd[79], ' ');
    EXPECT_EQ(s.cursorRow, 2);
    EXPECT_EQ(s.cursorColumn, 3);
    EXPECT_EQ(s.patterns[2].rows[0], 0x1F);
    EXPECT_EQ(s.patterns[2].rows[7], 0x11);
    EXPECT_EQ(s.buzzerTone, 1000);
    EXPECT_EQ(s.backlightLevel, 9);
    // The small panel has 32 cells, so 31 is its last, the final column of row 1.
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[1], 1), std::string(15, ' ') + "A");
}

TEST(ModbusPanel, CoilsAndDiscreteInputs) {
    SimBus sim({"hmi@7,modbus"});
    // Three inputs read from input 2 give 0x3C >> 2 cut to three bits: 0x07.
    sim.bus.setInputs(sim.ids[0], 0x3C);
    // Coils 0 to 7 are the outputs; 11 is the backlight, 13 the user LED, 14 key beep, and 15 does
    // not exist. A single-coil write takes only FF00 or 0000. Reading coils 0 to 14 gives A5 then
    // 0x63, whose bits 0 to 6 are coils 8 to 14: 8, 9, 13 and 14 on, 10, 11 and 12 off.
    sim.expectRtu({
        {bytes({7, 0x0F, 0, 0, 0, 8, 1, 0xA5}), bytes({7, 0x0F, 0, 0, 0, 8})},
        {bytes({7, 0x0F, 0, 8, 0, 3, 1, 0x03}),
         bytes({7, 0x0F, 0, 8, 0, 3})},                                 // display on, steady cursor
        {bytes({7, 0x05, 0, 11, 0, 0}), bytes({7, 0x05, 0, 11, 0, 0})}, // backlight off
        {bytes({7, 0x05, 0, 13, 0xFF, 0}), bytes({7, 0x05, 0, 13, 0xFF, 0})}, // user LED
        {bytes({7, 0x05, 0, 14, 0xFF, 0}), bytes({7, 0x05, 0, 14, 0xFF, 0})}, // key beep
        {bytes({7, 0x05, 0, 13, 0x12, 0x34}), bytes({7, 0x85, 3})},
        {bytes({7, 0x05, 0, 15, 0xFF, 0}), bytes({7, 0x85, 2})},
        {bytes({7, 0x01, 0, 0, 0, 15}), bytes({7, 0x01, 2, 0xA5, 0x63})},
        {bytes({7, 0x01, 0, 10, 0, 6}), bytes({7, 0x81, 2})},
        {bytes({7, 0x02, 0, 0, 0, 8}), bytes({7, 0x02, 1, 0x3C})},
        {bytes({7, 0x02, 0, 2, 0, 3}), bytes({7, 0x02, 1, 0x07})},
        {bytes({7, 0x02, 0, 0, 0, 9}), bytes({7, 0x82, 2})},
        {bytes({7, 0x02, 0, 0, 0, 0}), bytes({7, 0x82, 3})},
    });
    const modsim::ModuleState s = sim.bus.state(sim.ids[0]);
    EXPECT_EQ(s.outputs, 0xA5u);
    EXPECT_EQ(s.displayMode, 0x6);
    EXPECT_FALSE(s.backlightOn);
    EXPECT_TRUE(s.userLed);
    EXPECT_TRUE(s.keyBeep);

    // Register 0 puts Q in the first cell; coil 12 on then blanks the row.
    sim.expectRtu({{bytes({7, 0x06, 0, 0, 0, 'Q'}), bytes({7, 0x06, 0, 0, 0, 'Q'})},
                   {bytes({7, 0x05, 0, 12, 0xFF, 0}), bytes({7, 0x05, 0, 12, 0xFF, 0})}});
    EXPECT_EQ(sim.bus.lcdLine(sim.ids[0], 0), std::string(20, ' ')); // coil 12 clears
}

TEST(ModbusPanel, KeysAreRowColumnCodesAndLeaveTheBufferWhenRead) {
    SimBus sim({"hmi@7,modbus"});
    for (uint8_t key : {1, 9, 30})
        sim.bus.pressKey(sim.ids[0], key);
    // Registers 80 to 88 hold the key count then codes: 18 bytes for nine registers. Keys 1, 9 and
    // 30 read as 0x11, 0x23 and 0x56, and the read empties the buffer, so the next shows count 0.
    // Reads starting at 79 or running past 88 are refused.
    sim.expectRtu({
        {bytes({7, 0x04, 0, 80, 0, 9}),
         bytes({7, 0x04, 18, 0, 3, 0, 0x11, 0, 0x23, 0, 0x56, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {bytes({7, 0x04, 0, 80, 0, 1}), bytes({7, 0x04, 2, 0, 0})},
        {bytes({7, 0x04, 0, 79, 0, 2}), bytes({7, 0x84, 2})},
        {bytes({7, 0x04, 0, 88, 0, 2}), bytes({7, 0x84, 2})},
    });
}

TEST(ModbusPanel, NumberedParametersAndName) {
    SimBus sim({"hmi@7,modbus"});
    // Function 0x0D reads parameter n as 0xFF, n and writes it as 0, n and a 16-bit value: 0 is
    // the address, 1 the baud code, 3 and 4 the power-up and safe outputs, 0xCD the 20-byte name.
    // Baud code 8 and address 248 are refused.
    sim.expectRtu({
        {bytes({7, 0x0D, 0xFF, 0}), bytes({7, 0x0D, 0xFF, 0, 0, 7})},
        {bytes({7, 0x0D, 0xFF, 1}), bytes({7, 0x0D, 0xFF, 1, 0, 3})}, // 9600
        {bytes({7, 0x0D, 0, 0, 0, 12}), bytes({7, 0x0D, 0, 0, 0, 12})},
        {bytes({7, 0x0D, 0, 1, 0, 4}), bytes({7, 0x0D, 0, 1, 0, 4})},
        {bytes({7, 0x0D, 0xFF, 0}), bytes({7, 0x0D, 0xFF, 0, 0, 12})}, // stored value reads back
        {bytes({7, 0x0D, 0, 1, 0, 8}), bytes({7, 0x8D, 3})},
        {bytes({7, 0x0D, 0, 0, 0, 248}), bytes({7, 0x8D, 3})},
        {bytes({7, 0x0D, 0, 2, 0, 0}), bytes({7, 0x0D, 0, 2, 0, 0})}, // 0 selects code page 1
        {bytes({7, 0x0D, 0, 3, 0, 0x81}), bytes({7, 0x0D, 0, 3, 0, 0x81})},
        {bytes({7, 0x0D, 0, 4, 0, 0x18}), bytes({7, 0x0D, 0, 4, 0, 0x18})},
        {bytes({7, 0x0D, 0, 9, 0, 1}), bytes({7, 0x8D, 2})},
        {bytes({7, 0x0D, 0, 0xCD}) + padded("MB PANEL", 20), bytes({7, 0x0D, 0, 0xCD})},
    });
    const modsim::ModuleState s = sim.bus.state(sim.ids[0]);
    EXPECT_EQ(s.codePage, 1);
    EXPECT_EQ(s.powerUpOutputs, 0x81u);
    EXPECT_EQ(s.safeOutputs, 0x18u);
    EXPECT_EQ(s.name, "MB PANEL");
    EXPECT_EQ(s.active.address, 7); // in force after restart
    // Code 4 is stored as 19200; address and baud stay stored only until the restart.
    EXPECT_EQ(s.stored.address, 12);
    EXPECT_EQ(s.stored.baud, 19200);

    sim.bus.restartModule(sim.ids[0]);
    // After the restart address 7 at 9600 is silent; at 19200 address 12 answers with the new name
    // from byte 5.
    EXPECT_EQ(sim.line->ask(rtu(bytes({7, 0x11}))), "");
    sim.line->setBaud(19200);
    const std::string identity = sim.line->ask(rtu(bytes({12, 0x11})));
    ASSERT_EQ(identity.size(), 36u);
    EXPECT_EQ(identity.substr(5, 8), "MB PANEL");
    EXPECT_EQ(sim.bus.state(sim.ids[0]).outputs, 0x81u); // power-up value
}

TEST(ModbusPanel, DiagnosticsCountAndListenOnlyKeepsThePanelSilent) {
    SimBus sim({"hmi@7,modbus"});
    sim.line->send(bytes({7, 0x11, 0, 0})); // bad CRC: silent, counted
    EXPECT_EQ(sim.line->receive(30), "");
    // Subfunction 0 echoes its data, the unknown function 0x63 gets exception 1, and subfunction
    // 12 reports the one bad-CRC frame. Subfunction 11 needs data 0, and subfunction 10 clears the
    // counters, after which 11 reports 1. Subfunction 4 puts the panel in listen-only and gets no
    // reply; later requests get none either.
    sim.expectRtu({
        {bytes({7, 0x08, 0, 0, 0x12, 0x34}), bytes({7, 0x08, 0, 0, 0x12, 0x34})},
        {bytes({7, 0x63}), bytes({7, 0xE3, 1})},
        {bytes({8, 0x11}), ""}, // another module's: counted on the bus only
        {bytes({7, 0x08, 0, 12, 0, 0}), bytes({7, 0x08, 0, 12, 0, 1})},
        {bytes({7, 0x08, 0, 11, 0, 0}), bytes({7, 0x08, 0, 11, 0, 5})},
        {bytes({7, 0x08, 0, 14, 0, 0}), bytes({7, 0x08, 0, 14, 0, 5})},
        {bytes({7, 0x08, 0, 13, 0, 0}), bytes({7, 0x08, 0, 13, 0, 1})},
        {bytes({7, 0x08, 0, 11, 0, 1}), bytes({7, 0x88, 3})},
        {bytes({7, 0x08, 0, 99, 0, 0}), bytes({7, 0x88, 1})},
        {bytes({7, 0x08, 0, 10, 0, 0}), bytes({7, 0x08, 0, 10, 0, 0})},
        {bytes({7, 0x08, 0, 11, 0, 0}), bytes({7, 0x08, 0, 11, 0, 1})},
        {bytes({7, 0x08, 0, 4, 0, 0}), ""},
        {bytes({7, 0x11}), ""},
        {bytes({7, 0x06, 0, 0x91, 0, 1}), ""},
    });
    EXPECT_TRUE(sim.bus.state(sim.ids[0]).listenOnly);
    EXPECT_EQ(sim.bus.state(sim.ids[0]).buzzerTone, 0); // heard, not obeyed
    // Subfunction 1 ends listen-only: the first one gets no reply, and the second, answered,
    // clears the counters again.
    sim.expectRtu({
        {bytes({7, 0x08, 0, 15, 0, 0}), ""},
        {bytes({7, 0x08, 0, 1, 0, 0}), ""}, // leaves listen-only without a reply
        {bytes({7, 0x08, 0, 1, 0, 0}), bytes({7, 0x08, 0, 1, 0, 0})}, // clears the counters again
        {bytes({7, 0x08, 0, 14, 0, 0}), bytes({7, 0x08, 0, 14, 0, 1})},
    });
}

TEST(ModbusPanel, BroadcastsActSilentlyAndOtherRatesAreNotHeard) {
    SimBus sim({"hmi@7:19200,modbus"});
    // The module is at 19200, so a frame at the default 9600 gets no answer.
    sim.expectRtu({{bytes({7, 0x11}), ""}});
    sim.line->setBaud(19200);
    sim.expectRtu({
        {bytes({0, 0x06, 0, 0xFF, 0, 0}), ""},
        {bytes({0, 0x06, 0, 0x91, 0, 7}), ""},
        {bytes({7, 0x03, 0, 0x91, 0, 1}), bytes({7, 0x03, 2, 0, 7})},
    });
    EXPECT_EQ(hex(rtu(bytes({0, 0x06, 0, 0xFF, 0, 0}))), "00 06 00 FF 00 00 B8 2B");
    EXPECT_EQ(sim.line->ask("$07M\r"), ""); // DCON lines are not frames
}

TEST(ModbusPanel, WatchdogSettingsApplyAtRestartAndStatusReadClearsExpiry) {
    SimBus sim({"hmi@7,modbus"});
    // Coils set outputs 0x0F, parameter 4 stores F0 as the safe value, and parameters 6 and 5 are
    // set to 1.
    sim.expectRtu({
        {bytes({7, 0x0F, 0, 0, 0, 8, 1, 0x0F}), bytes({7, 0x0F, 0, 0, 0, 8})},
        {bytes({7, 0x0D, 0, 4, 0, 0xF0}), bytes({7, 0x0D, 0, 4, 0, 0xF0})},
        {bytes({7, 0x0D, 0, 6, 0, 1}), bytes({7, 0x0D, 0, 6, 0, 1})},
        {bytes({7, 0x0D, 0, 5, 0, 1}), bytes({7, 0x0D, 0, 5, 0, 1})},
        {bytes({7, 0x0D, 0xFF, 5}), bytes({7, 0x0D, 0xFF, 5, 0, 1})},
    });
    // The settings stay stored only until the restart turns the watchdog on.
    EXPECT_FALSE(sim.bus.state(sim.ids[0]).watchdogEnabled);
    sim.bus.restartModule(sim.ids[0]);
    EXPECT_TRUE(sim.bus.state(sim.ids[0]).watchdogEnabled);
    // With no host-alive for 250 ms the watchdog expires and the outputs fall to the safe F0.
    EXPECT_EQ(sim.line->receive(250), "");
    EXPECT_EQ(sim.bus.state(sim.ids[0]).outputs, 0xF0u);
    // Function 0x07 reports 1 while the expiry stands and 0 on the next read, so the first read
    // clears it.
    sim.expectRtu({
        {bytes({7, 0x08, 0, 2, 0, 0}), bytes({7, 0x08, 0, 2, 0, 1})},
        {bytes({7, 0x07}), bytes({7, 0x07, 1})},
        {bytes({7, 0x07}), bytes({7, 0x07, 0})},
    });
}
