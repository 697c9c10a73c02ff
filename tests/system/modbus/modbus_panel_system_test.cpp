// SPDX-License-Identifier: GPL-3.0-or-later
// The library's MODBUS operations against the simulated MODBUS panel.
#include <array>
#include <string>
#include <thread>

#include "simulated_bus_session.h"

using namespace systemtest;

// Each call goes through run(), which passes the lambda a result slot and yields the code the
// library left there. The name is compared over its full 20 bytes, not up to the first NUL, so any
// stray bytes after OPXDISP inside the field would fail the test.
TEST(ModbusSystem, IdentityAndConfiguration) {
    // The string describes one simulated module, and s.state(0) and s.ids[0] below refer to it by
    // its place in this list.
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    char name[30] = {}, serial[30] = {}, firmware[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 7, name, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(std::string(name, 20), std::string("OPXDISP") + std::string(13, '\0'));
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleSerialNum(s.handle, 7, serial, 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(std::string(serial), s.state(0).serial);
    // The panel answers the name and serial reads but not the firmware read, so that call comes
    // back MODPROTO_NOT_SUPPORTED rather than as an empty text.
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleFirmVer(s.handle, 7, firmware, 0, r); }),
              MODPROTO_NOT_SUPPORTED);
    // checksumOn starts at 9, not 0, so the expected 0 proves ReadConfig wrote it instead of
    // leaving the initial value.
    uint8_t address = 0, checksumOn = 9;
    char t1 = 0, t2 = 0;
    int32_t baud = 0;
    EXPECT_EQ(run([&](int32_t* r) {
                  ReadConfig(s.handle, 7, &address, &t1, &t2, &baud, &checksumOn, 0, r);
              }),
              MODPROTO_OK);
    EXPECT_EQ(address, 7);
    EXPECT_EQ(t1, 'M');
    EXPECT_EQ(t2, '1');
    EXPECT_EQ(baud, 9600);
    EXPECT_EQ(checksumOn, 0);
    // Nothing on the bus sits at address 8, so the same read that worked at 7 ends as
    // MODPROTO_NO_REPLY.
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 8, name, 0, r); }), MODPROTO_NO_REPLY);
}

TEST(ModbusSystem, DisplayOnALargePanel) {
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    const auto h = s.handle;
    EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(h, 7, 6, 1, "ABC", 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(h, 7, 39, 0, "Z", 0, r); }),
              MODPROTO_OK); // last cell of row 1
    // Column 39 was accepted on row 0 just above, so this refusal comes from the row value 3
    // alone.
    EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(h, 7, 39, 3, "Z", 0, r); }), MODPROTO_BAD_ARGUMENT);
    // The expected line shows ABC starting at column 6 and the Z at the line's end, with spaces
    // everywhere else, so neither write disturbed the other's cells.
    EXPECT_EQ(s.bus.lcdLine(s.ids[0], 1), "      ABC          Z");
    EXPECT_EQ(run([&](int32_t* r) { HMISetCursorPos(h, 7, 3, 2, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(s.state(0).cursorRow, 2);
    EXPECT_EQ(s.state(0).cursorColumn, 3);
    EXPECT_EQ(s.bus.lcdLine(s.ids[0], 2), std::string(20, ' ')); // the cursor write leaves the cell
    std::array<uint8_t, 40> dots{};
    // Dots 0 and 4 are placed symmetrically, so the expected 0x11 (bits 4 and 0) in the first
    // packed row holds whichever dot the simulator maps to the high bit.
    dots[0] = dots[4] = 1;
    EXPECT_EQ(run([&](int32_t* r) { HMISetCharPattern(h, 7, 7, 0, dots.data(), 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(s.state(0).patterns[7].rows[0], 0x11);
    EXPECT_EQ(run([&](int32_t* r) { HMIDisplayMode(h, 7, 1, 0, 1, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(s.state(0).displayMode, 5);
    EXPECT_EQ(run([&](int32_t* r) { HMISetActiveCodepage(h, 7, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(s.state(0).codePage, 1);
    EXPECT_EQ(run([&](int32_t* r) { HMIClearLcd(h, 7, 0, r); }), MODPROTO_OK);
    // The clear is checked against all 80 cells of the simulator's buffer, not only the lines read
    // above.
    EXPECT_EQ(s.state(0).lcd, std::string(80, ' '));
    // A write of no registers is not a valid MODBUS request: an empty text
    // sends nothing, so the panel has nothing to refuse.
    const unsigned answered = s.state(0).requestsAnswered;
    EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(h, 7, 0, 0, "", 0, r); }), 0);
    // Because the answered count is the same before and after, no frame at all reached the
    // simulated panel.
    EXPECT_EQ(s.state(0).requestsAnswered, answered);
}

TEST(ModbusSystem, TheFirstPanelAddressedSetsTheGeometry) {
    SimulatedBusSession s(2, {"hmi@9,modbus,small"});
    EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(s.handle, 9, 10, 1, "ABCDEF", 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(s.handle, 9, 10, 1, "ABCDEFG", 0, r); }),
              MODPROTO_BAD_ARGUMENT);
    EXPECT_EQ(s.bus.lcdLine(s.ids[0], 1), "          ABCDEF");
}

TEST(ModbusSystem, BacklightModes) {
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    const auto h = s.handle;
    EXPECT_EQ(run([&](int32_t* r) { HMIBackLight(h, 7, 5, 0, r); }),
              MODPROTO_OK); // on/off mode: non-zero is off
    EXPECT_FALSE(s.state(0).backlightOn);
    EXPECT_EQ(run([&](int32_t* r) { HMIBackLight(h, 7, 0, 0, r); }), MODPROTO_OK);
    EXPECT_TRUE(s.state(0).backlightOn);
    // After switching to mode 1, the argument is kept as a level. The value 6, which turned the
    // light off in the first mode, here leaves it on and is stored as backlightLevel 6.
    EXPECT_EQ(run([&](int32_t* r) { HMIBackLightMode(h, 7, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMIBackLight(h, 7, 6, 0, r); }), MODPROTO_OK);
    EXPECT_TRUE(s.state(0).backlightOn);
    EXPECT_EQ(s.state(0).backlightLevel, 6);
}

TEST(ModbusSystem, KeysSoundLedAndDiscreteLines) {
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    const auto h = s.handle;
    // Keys 9 and 30 are queued before any read, so a single read must return both, in the order
    // they were pressed.
    for (uint8_t key : {9, 30})
        s.bus.pressKey(s.ids[0], key);
    uint8_t codes[15] = {}, count = 0;
    EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(h, 7, codes, &count, 0, 0, r); }), MODPROTO_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(codes[0], 9);
    EXPECT_EQ(codes[1], 30);
    s.bus.pressKey(s.ids[0], 9);
    // With the fifth argument set to 1, the same key 9 comes back as 0x23 rather than 9.
    EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(h, 7, codes, &count, 1, 0, r); }), MODPROTO_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(codes[0], 0x23);
    // The reads above drain the queue, so a third read succeeds with a count of 0 rather than
    // failing.
    EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(h, 7, codes, &count, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(count, 0);

    EXPECT_EQ(run([&](int32_t* r) { HMIKbdBeep(h, 7, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMIBeep(h, 7, 1000, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMISetUserLed(h, 7, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMISetDO(h, 7, 0xA5, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(s.state(0).outputs, 0xA5u);
    // The same 0xA5 sent with the fourth argument set to 1 leaves the outputs at 0x0A, not 0xA5,
    // so that argument changes how the value is applied.
    EXPECT_EQ(run([&](int32_t* r) { HMISetDO(h, 7, 0xA5, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(s.state(0).outputs, 0x0Au);
    s.bus.setInputs(s.ids[0], 0x42);
    uint8_t inputs = 0;
    EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(h, 7, &inputs, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(inputs, 0x42);
    // A single copy of the state serves the three checks below. The beep, tone and LED calls above
    // were checked only for their result codes until this point.
    const modsim::ModuleState st = s.state(0);
    EXPECT_TRUE(st.keyBeep);
    EXPECT_EQ(st.buzzerTone, 1000);
    EXPECT_TRUE(st.userLed);
    // Setting the keyboard buffer size is refused as MODPROTO_NOT_SUPPORTED even though reading
    // the keyboard works.
    EXPECT_EQ(run([&](int32_t* r) { HMISetKBBufSize(h, 7, 1, 0, r); }), MODPROTO_NOT_SUPPORTED);
}

TEST(ModbusSystem, WatchdogSafeValuesAndStatus) {
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    const auto h = s.handle;
    EXPECT_EQ(run([&](int32_t* r) { HMISetDO(h, 7, 0x3C, 0, 0, r); }), MODPROTO_OK);
    // SetSafePupValue records the outputs present at the moment of the call: 0x3C is stored as the
    // safe value here, and 0x01 as the power-up value two calls later.
    EXPECT_EQ(run([&](int32_t* r) { SetSafePupValue(h, 7, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { HMISetDO(h, 7, 0x01, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { SetSafePupValue(h, 7, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(s.state(0).safeOutputs, 0x3Cu);
    EXPECT_EQ(s.state(0).powerUpOutputs, 0x01u);
    // 1 s: every status read (two exchanges) fits well inside it.
    EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(h, 7, 10, 1, 0, r); }), MODPROTO_RESTART_NEEDED);
    uint8_t value = 0, enabled = 0, expired = 9;
    // The watchdog value and its enable flag read back at once, even though SetWDTValue reported
    // that a restart is needed.
    EXPECT_EQ(run([&](int32_t* r) { ReadWDTValue(h, 7, &value, &enabled, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(enabled, 1);
    // After the restart the outputs come up at the stored power-up value 0x01.
    s.bus.restartModule(s.ids[0]);
    EXPECT_EQ(s.state(0).outputs, 0x01u);
    // Eight HostOK calls in a row, each well inside the 1 s watchdog, must keep the expired flag
    // clear.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(run([&](int32_t* r) { HostOK(h, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(h, 7, &expired, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(expired, 0);
    // Sleeping 1300 ms without a HostOK call outlasts the 1 s watchdog, so the outputs fall back
    // to the safe value 0x3C and the expired flag is raised.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(s.state(0).outputs, 0x3Cu);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(h, 7, &expired, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(expired, 1);
    // ResetModuleStatus clears the expired flag that the watchdog raised, as the read after it
    // shows.
    EXPECT_EQ(run([&](int32_t* r) { ResetModuleStatus(h, 7, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(h, 7, &expired, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(expired, 0);
}

TEST(ModbusSystem, NameAddressAndRateChange) {
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    char newName[20] = "LINE 4 PANEL";
    EXPECT_EQ(run([&](int32_t* r) { SetModuleName(s.handle, 7, newName, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(s.state(0).name, "LINE 4 PANEL");
    // A rate of 600 is refused with MODPROTO_BAD_BAUD, while 38400 is accepted but needs a
    // restart.
    EXPECT_EQ(run([&](int32_t* r) { HMIChangeAddrBaud(s.handle, 7, 17, 600, 0, 0, r); }),
              MODPROTO_BAD_BAUD);
    EXPECT_EQ(run([&](int32_t* r) { HMIChangeAddrBaud(s.handle, 7, 17, 38400, 0, 0, r); }),
              MODPROTO_RESTART_NEEDED);
    uint8_t address = 0, checksumOn = 0;
    int32_t baud = 0;
    // The panel still answers at address 7, yet its configuration already reports the new address
    // 17 and rate 38400.
    EXPECT_EQ(
        run([&](int32_t* r) { HMIReadConfig(s.handle, 7, &address, &baud, &checksumOn, 0, r); }),
        MODPROTO_OK);
    EXPECT_EQ(address, 17);
    EXPECT_EQ(baud, 38400);
    s.bus.restartModule(s.ids[0]);
    // The port is reopened at 38400 to match the restarted panel. The name read at address 17 then
    // shows that the name set earlier survived the restart.
    s.open(38400);
    char name[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 17, name, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(std::string(name), "LINE 4 PANEL");
}

TEST(ModbusSystem, DiagnosticsCountersAndListenOnly) {
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    const auto h = s.handle;
    int32_t value = -1;
    EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(h, 7, 10, &value, 0, r); }),
              MODPROTO_OK); // clear
    // These are MODBUS diagnostics sub-functions: 10 clears the counters, 11 counts bus messages,
    // 13 counts exception replies, 4 enters listen-only and 14 counts messages addressed to this
    // panel.
    EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(h, 7, 0, &value, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(value, 0);
    // An unknown sub-function makes the panel send MODBUS exception 1, which the library reports
    // as MODPROTO_MODBUS_EXCEPTION plus that code.
    EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(h, 7, 99, &value, 0, r); }),
              MODPROTO_MODBUS_EXCEPTION + 1);
    EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(h, 7, 11, &value, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(value, 3); // 0, 99 and this one
    EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(h, 7, 13, &value, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(h, 7, 4, &value, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(value, 0);
    char name[30] = {};
    // After sub-function 4 the panel stays silent, so the read ends as MODPROTO_NO_REPLY until a
    // restart of communications.
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(h, 7, name, 0, r); }), MODPROTO_NO_REPLY);
    uint8_t expired = 9;
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(h, 7, &expired, 0, r); }),
              MODPROTO_OK); // sub-function 1 first
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(h, 7, name, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(h, 7, 14, &value, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(value, 3); // since the restart of communications: 7, name, this one
}
