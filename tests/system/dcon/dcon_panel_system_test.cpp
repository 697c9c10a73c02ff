// SPDX-License-Identifier: GPL-3.0-or-later
// The library's DCON panel operations against the simulated panel: what the
// library sends must end up in the panel, and what the panel holds must come
// back decoded.
#include <array>

#include "simulated_bus_session.h"

using namespace systemtest;

TEST(DconPanelSystem, DisplayOperationsShowOnThePanel) {
    SimulatedBusSession s(1, {"hmi@1,crc"});
    const auto h = s.handle;
    // Column 5, row 2: the row reads five spaces, then "ABC", then 12 spaces, filling 20 columns.
    EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(h, 1, 5, 2, "ABC", 1, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) {
                  // The text is 25 characters (6 high-byte characters, a comma, a space and 17
                  // digits), so only its first 20 reach the row: 6 + 2 + 12.
                  HMIWriteLcd(h, 1, 0, 0, "\xCF\xF0\xE8\xE2\xE5\xF2, 12345678901234567", 1, r);
              }),
              MODPROTO_OK);
    EXPECT_EQ(s.bus.lcdLine(s.ids[0], 2), "     ABC            ");
    EXPECT_EQ(s.bus.lcdLine(s.ids[0], 0),
              "\xCF\xF0\xE8\xE2\xE5\xF2, 123456789012"); // 20 characters sent
    // The column comes before the row: column 19, row 3.
    EXPECT_EQ(run([&](int32_t* r) { HMISetCursorPos(h, 1, 19, 3, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMISetActiveCodepage(h, 1, 1, 1, r); }), MODPROTO_OK);
    // The three flags 1, 0, 1 end up stored as display mode 5.
    EXPECT_EQ(run([&](int32_t* r) { HMIDisplayMode(h, 1, 1, 0, 1, 0, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMIBackLightMode(h, 1, 1, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMIBackLight(h, 1, 9, 1, r); }), MODPROTO_OK);
    modsim::ModuleState st = s.state(0);
    EXPECT_EQ(st.cursorRow, 3);
    EXPECT_EQ(st.cursorColumn, 19);
    EXPECT_EQ(st.codePage, 1);
    EXPECT_EQ(st.displayMode, 5);
    EXPECT_TRUE(st.backlightSmooth);
    EXPECT_EQ(st.backlightLevel, 9);
    EXPECT_EQ(run([&](int32_t* r) { HMIClearLcd(h, 1, 1, r); }), MODPROTO_OK);
    // Clearing blanks all 80 cells, 4 rows of 20.
    EXPECT_EQ(s.state(0).lcd, std::string(80, ' '));
}

TEST(DconPanelSystem, UserCharactersAndUkrainianLetters) {
    SimulatedBusSession s(1, {"hmi@1"});
    const auto h = s.handle;
    // The 40 dots are 8 rows of 5, row by row, so dot (row, column) sits at row*5 + column.
    std::array<uint8_t, 40> dots{};
    for (int i = 0; i < 5; ++i)
        dots[i] = 1; // row 0 all lit
    // Index 35 is row 7, column 0. The leftmost dot is the row's bit 4, so this row reads 0x10,
    // and a full row 0 reads 0x1F.
    dots[5 * 7] = 1; // row 7 leftmost dot
    // Slot 6 is loaded with this pattern under the code 'x'.
    EXPECT_EQ(run([&](int32_t* r) { HMISetCharPattern(h, 1, 6, 'x', dots.data(), 0, r); }),
              MODPROTO_OK);
    // A null table puts the default codes into the slots, and slots 0 and 3 are then checked for
    // them.
    EXPECT_EQ(run([&](int32_t* r) { HMIReplaseAllUkrChar(h, 1, nullptr, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMIReplaseOneUkrChar(h, 1, 5, 0xBF, 0, r); }), MODPROTO_OK);
    // Slot 4 refuses 'A', and that refusal comes back as a module error, not as a transport
    // failure.
    EXPECT_EQ(run([&](int32_t* r) { HMIReplaseOneUkrChar(h, 1, 4, 'A', 0, r); }),
              MODPROTO_MODULE_ERROR);
    const modsim::ModuleState st = s.state(0);
    EXPECT_EQ(st.patterns[6].code, 'x');
    EXPECT_EQ(st.patterns[6].rows[0], 0x1F);
    EXPECT_EQ(st.patterns[6].rows[7], 0x10);
    EXPECT_EQ(st.patterns[0].code, 0xAA);
    EXPECT_EQ(st.patterns[3].code, 0xBF);
    EXPECT_EQ(st.patterns[5].code, 0xBF);
}

TEST(DconPanelSystem, KeysSoundLedAndDiscreteLines) {
    SimulatedBusSession s(1, {"hmi@1", "keys@5"});
    const auto h = s.handle;
    // Keys 7, 12 and 30 come back in the order they were pressed.
    for (uint8_t key : {7, 12, 30})
        s.bus.pressKey(s.ids[0], key);
    uint8_t codes[15] = {}, count = 0;
    EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(h, 1, codes, &count, 0, 0, r); }), MODPROTO_OK);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codes[0], 7);
    EXPECT_EQ(codes[1], 12);
    EXPECT_EQ(codes[2], 30);
    s.bus.pressKey(s.ids[1], 8);
    // The flag 1 asks for the row/column form, so key 8 on the keypad is read as 0x22.
    EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(h, 5, codes, &count, 1, 0, r); }), MODPROTO_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(codes[0], 0x22); // row/column form
    // The first read emptied the panel's buffer, so nothing remains.
    EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(h, 1, codes, &count, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(count, 0);

    // After this call the keypad accepts 15 presses, and each press is checked as accepted; the
    // read returns all of them, and key 15 is last.
    EXPECT_EQ(run([&](int32_t* r) { HMISetKBBufSize(h, 5, 1, 0, r); }), MODPROTO_OK);
    for (uint8_t key = 1; key <= 15; ++key)
        EXPECT_TRUE(s.bus.pressKey(s.ids[1], key));
    EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(h, 5, codes, &count, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(count, 15);
    EXPECT_EQ(codes[14], 15);

    EXPECT_EQ(run([&](int32_t* r) { HMIKbdBeep(h, 1, 1, 0, r); }), MODPROTO_OK);
    // 70000 does not fit in 16 bits, so the tone kept is 70000 & 0xFFFF = 4464.
    EXPECT_EQ(run([&](int32_t* r) { HMIBeep(h, 1, 70000, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMISetUserLed(h, 1, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMISetDO(h, 1, 0x5A, 0, 0, r); }), MODPROTO_OK);
    s.bus.setInputs(s.ids[0], 0x81);
    uint8_t inputs = 0, sampled = 0, isNew = 0;
    EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(h, 1, &inputs, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(inputs, 0x81);
    // The broadcast freezes the inputs as they are at that moment (0x81); settle lets the module
    // act on it before the inputs change to 0.
    EXPECT_EQ(run([&](int32_t* r) { SynchroniseSample(h, 0, r); }), MODPROTO_OK);
    s.bus.settle(); // the broadcast has been heard
    s.bus.setInputs(s.ids[0], 0x00);
    EXPECT_EQ(run([&](int32_t* r) { HMIReadSynchroniseSample(h, 1, &sampled, &isNew, 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(sampled, 0x81);
    EXPECT_EQ(isNew, 1);
    // A second read of the same sample reports it as no longer new.
    EXPECT_EQ(run([&](int32_t* r) { HMIReadSynchroniseSample(h, 1, &sampled, &isNew, 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(isNew, 0);
    const modsim::ModuleState st = s.state(0);
    EXPECT_TRUE(st.keyBeep);
    EXPECT_EQ(st.buzzerTone, 70000 & 0xFFFF);
    EXPECT_TRUE(st.userLed);
    EXPECT_EQ(st.outputs, 0x5Au);
}
