// SPDX-License-Identifier: GPL-3.0-or-later
// The library over a network line: Debian's ser2net on 127.0.0.1 in front of
// the simulated bus, once as an RFC 2217 port and once as a raw TCP port.
// Every operation family in both protocols; the rate set remotely (the
// search across rates), or fixed on the server; a MODBUS frame of 0xFF bytes
// intact both ways and in the line trace; the server dying mid-poll is a
// lost line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "simulated_bus_session.h"

using namespace systemtest;

namespace {

std::string text(const char (&buffer)[30]) {
    // Stops at the first zero byte, or at 30 bytes when there is none, so a name that fills the
    // whole buffer is not read past its end.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Skips the test where ser2net cannot serve; `session` stays closed then.
#define SKIP_WITHOUT_SER2NET(session)                                                              \
    if (!(session).unavailable.empty()) GTEST_SKIP() << (session).unavailable

// A named group of expectations run against one open session. The name goes into SCOPED_TRACE, so
// a failure shows which group it came from.
struct Family {
    const char* name;
    std::function<void(SimulatedBusSession&)> check;
};

const std::vector<Family>& dconFamilies() {
    // Built once. state(i) follows the order of the module list in EveryDconOperationFamily: 0 is
    // the hmi at 1, 1 the adc at 2, 2 the dio at 3 and 3 the dac at 0. The checks below rely on
    // that order.
    static const std::vector<Family> families = {
        {"identity and configuration",
         [](SimulatedBusSession& s) {
             char name[30] = {}, firmware[30] = {};
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 1, name, 0, r); }), 0);
             EXPECT_EQ(text(name), "OPXDISP");
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleFirmVer(s.handle, 1, firmware, 0, r); }), 0);
             EXPECT_EQ(text(firmware), s.state(0).firmware);
             // checksumOn starts at 9, a value the call would not leave behind, so a call that
             // wrote nothing would not pass unseen.
             uint8_t address = 0, checksumOn = 9;
             int32_t baud = 0;
             EXPECT_EQ(run([&](int32_t* r) {
                           HMIReadConfig(s.handle, 1, &address, &baud, &checksumOn, 0, r);
                       }),
                       0);
             EXPECT_EQ(baud, 9600);
             // No module in the list uses address 9, so the request meets silence.
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 9, name, 0, r); }),
                       MODPROTO_NO_REPLY);
         }},
        {"display",
         [](SimulatedBusSession& s) {
             EXPECT_EQ(run([&](int32_t* r) { HMIClearLcd(s.handle, 1, 0, r); }), 0);
             // The text goes to row 1 at column 2, so substr(2, 8) takes exactly the 8 characters
             // of "over TCP" back from the simulated display.
             EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(s.handle, 1, 2, 1, "over TCP", 0, r); }),
                       0);
             EXPECT_EQ(s.bus.lcdLine(s.ids[0], 1).substr(2, 8), "over TCP");
             EXPECT_EQ(run([&](int32_t* r) { HMIBackLight(s.handle, 1, 7, 0, r); }), 0);
             EXPECT_EQ(s.state(0).backlightLevel, 7);
         }},
        {"keypad",
         [](SimulatedBusSession& s) {
             // The key is queued in the simulated panel before the read, so a count of 1 means
             // exactly that key came back.
             s.bus.pressKey(s.ids[0], 12);
             uint8_t codes[15] = {}, count = 0;
             EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(s.handle, 1, codes, &count, 0, 0, r); }),
                       0);
             ASSERT_EQ(count, 1);
             EXPECT_EQ(codes[0], 12);
         }},
        {"panel discrete lines",
         [](SimulatedBusSession& s) {
             EXPECT_EQ(run([&](int32_t* r) { HMISetDO(s.handle, 1, 0x5A, 0, 0, r); }), 0);
             EXPECT_EQ(s.state(0).outputs, 0x5Au);
             s.bus.setInputs(s.ids[0], 0x81);
             uint8_t bits = 0;
             EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(s.handle, 1, &bits, 0, r); }), 0);
             EXPECT_EQ(bits, 0x81);
         }},
        {"watchdog, host alive and status",
         [](SimulatedBusSession& s) {
             EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(s.handle, 1, 50, 1, 0, r); }), 0);
             // expired starts at 9, so reading 0 afterwards proves that ReadModuleStatus wrote the
             // value.
             uint8_t value = 0, enabled = 0, expired = 9;
             EXPECT_EQ(run([&](int32_t* r) { ReadWDTValue(s.handle, 1, &value, &enabled, 0, r); }),
                       0);
             EXPECT_EQ(value, 50);
             EXPECT_EQ(run([&](int32_t* r) { HostOK(s.handle, 0, r); }), 0);
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(s.handle, 1, &expired, 0, r); }), 0);
             EXPECT_EQ(expired, 0);
             // Turns the watchdog off again so it stays off for the families that run after this
             // one on the same session.
             EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(s.handle, 1, 50, 0, 0, r); }), 0);
         }},
        {"analog inputs",
         [](SimulatedBusSession& s) {
             // ids[1] is the adc at address 2. Channel 4 gets a negative value, so the sign must
             // survive the exchange.
             s.bus.setAnalog(s.ids[1], 4, -1234);
             int16_t values[17] = {};
             uint8_t count = 0;
             // Channels 0 to 15 are asked for, which gives 16 values.
             EXPECT_EQ(
                 run([&](int32_t* r) { TADCReadAnalog(s.handle, 2, values, 0, 15, &count, 0, r); }),
                 0);
             EXPECT_EQ(count, 16);
             EXPECT_EQ(values[4], -1234);
         }},
        {"discrete module",
         [](SimulatedBusSession& s) {
             // Traced through: 0x0F, 0xF0, 0x00, 0x07 become 0x0700F00F, so the first byte lands
             // in the lowest eight bits.
             uint8_t out[4] = {0x0F, 0xF0, 0x00, 0x07};
             EXPECT_EQ(run([&](int32_t* r) { DIOSetDO(s.handle, 3, out, 0, r); }), 0);
             EXPECT_EQ(s.state(2).outputs, 0x0700F00Fu);
             uint8_t in[4] = {};
             EXPECT_EQ(run([&](int32_t* r) { DIOReadDI(s.handle, 3, in, 0, r); }), 0);
             EXPECT_EQ(in[1], 0xF0);
         }},
        {"analog output through the raw channel",
         [](SimulatedBusSession& s) {
             // Twelve characters are sent, the terminating zero is not. The test expects the value
             // 25.00 to show as 2500 in the dac's first output.
             uint8_t command[14] = "#000+025.00\r";
             EXPECT_EQ(run([&](int32_t* r) { PSend(s.handle, command, 12, 0, r); }), 0);
             uint8_t reply[MODPROTO_READ_MAX] = {};
             int32_t length = 0;
             EXPECT_EQ(run([&](int32_t* r) { PRead(s.handle, reply, &length, 0, r); }), 0);
             EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), std::size_t(length)), ">\r");
             EXPECT_EQ(s.state(3).dacOutput[0], 2500);
         }},
        {"names",
         [](SimulatedBusSession& s) {
             char name[30] = {};
             // The whole MODPROTO_NAME_SIZE array is passed, so the bytes after "KEYS 2" are
             // zeros.
             const char newName[MODPROTO_NAME_SIZE] = "KEYS 2"; // sent whole, zeros included
             EXPECT_EQ(run([&](int32_t* r) { SetModuleName(s.handle, 5, newName, 0, r); }), 0);
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 5, name, 0, r); }), 0);
             EXPECT_EQ(text(name), "KEYS 2");
         }},
    };
    return families;
}

const std::vector<Family>& modbusFamilies() {
    // The MODBUS test has a single hmi at address 7, so state(0) and ids[0] always refer to that
    // panel.
    static const std::vector<Family> families = {
        {"identity and configuration",
         [](SimulatedBusSession& s) {
             char name[30] = {};
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 7, name, 0, r); }), 0);
             EXPECT_EQ(text(name), "OPXDISP");
             uint8_t address = 0, checksumOn = 9;
             int32_t baud = 0;
             EXPECT_EQ(run([&](int32_t* r) {
                           HMIReadConfig(s.handle, 7, &address, &baud, &checksumOn, 0, r);
                       }),
                       0);
             EXPECT_EQ(address, 7);
             EXPECT_EQ(baud, 9600);
         }},
        {"display",
         [](SimulatedBusSession& s) {
             EXPECT_EQ(run([&](int32_t* r) { HMIClearLcd(s.handle, 7, 0, r); }), 0);
             EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(s.handle, 7, 0, 0, "RTU/IP", 0, r); }), 0);
             EXPECT_EQ(s.bus.lcdLine(s.ids[0], 0).substr(0, 6), "RTU/IP");
         }},
        {"keypad",
         [](SimulatedBusSession& s) {
             s.bus.pressKey(s.ids[0], 30);
             uint8_t codes[15] = {}, count = 0;
             EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(s.handle, 7, codes, &count, 0, 0, r); }),
                       0);
             ASSERT_EQ(count, 1);
             EXPECT_EQ(codes[0], 30);
         }},
        {"discrete lines and sound",
         [](SimulatedBusSession& s) {
             EXPECT_EQ(run([&](int32_t* r) { HMISetDO(s.handle, 7, 0xC3, 0, 0, r); }), 0);
             EXPECT_EQ(s.state(0).outputs, 0xC3u);
             s.bus.setInputs(s.ids[0], 0x24);
             uint8_t bits = 0;
             EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(s.handle, 7, &bits, 0, r); }), 0);
             EXPECT_EQ(bits, 0x24);
             EXPECT_EQ(run([&](int32_t* r) { HMIBeep(s.handle, 7, 1000, 0, r); }), 0);
             EXPECT_EQ(s.state(0).buzzerTone, 1000);
         }},
        {"watchdog and status",
         [](SimulatedBusSession& s) {
             // The panel takes a new watchdog setting at its next start.
             EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(s.handle, 7, 40, 1, 0, r); }),
                       MODPROTO_RESTART_NEEDED);
             uint8_t value = 0, enabled = 0, expired = 9;
             // The write returned MODPROTO_RESTART_NEEDED, yet the read gives back 40 and enabled.
             // The test expects the stored setting, not the one in force.
             EXPECT_EQ(run([&](int32_t* r) { ReadWDTValue(s.handle, 7, &value, &enabled, 0, r); }),
                       0);
             EXPECT_EQ(value, 40);
             EXPECT_EQ(enabled, 1);
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(s.handle, 7, &expired, 0, r); }), 0);
             EXPECT_EQ(expired, 0);
             EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(s.handle, 7, 40, 0, 0, r); }),
                       MODPROTO_RESTART_NEEDED);
         }},
        {"diagnostics",
         [](SimulatedBusSession& s) {
             // Starts at -1 so EXPECT_GT(value, 0) holds only if the call wrote a count.
             int32_t value = -1;
             // Sub-function 0x0B: bus message count, at least the exchanges so far.
             EXPECT_EQ(
                 run([&](int32_t* r) { MBDiagnosticResult(s.handle, 7, 0x0B, &value, 0, r); }), 0);
             EXPECT_GT(value, 0);
         }},
        {"an exception reply",
         [](SimulatedBusSession& s) {
             EXPECT_EQ(run([&](int32_t* r) { HMISetKBBufSize(s.handle, 7, 1, 0, r); }),
                       MODPROTO_NOT_SUPPORTED);
         }},
    };
    return families;
}

class OverNetwork : public testing::TestWithParam<Reach> {};

// Only two reaches are instantiated, so every value other than Rfc2217 is named RawTcp.
std::string reachName(const testing::TestParamInfo<Reach>& info) {
    return info.param == Reach::Rfc2217 ? "Rfc2217" : "RawTcp";
}

INSTANTIATE_TEST_SUITE_P(Ser2net, OverNetwork, testing::Values(Reach::Rfc2217, Reach::RawTcp),
                         reachName);

TEST_P(OverNetwork, EveryDconOperationFamily) {
    SimulatedBusSession s(1, {"hmi@1", "adc@2", "dio@3", "dac@0", "keys@5"}, 9600, GetParam());
    SKIP_WITHOUT_SER2NET(s);
    // All families share one session and run in list order, so each one meets the module state the
    // earlier ones left behind.
    for (const Family& family : dconFamilies()) {
        SCOPED_TRACE(family.name);
        family.check(s);
    }
}

TEST_P(OverNetwork, EveryModbusOperationFamily) {
    SimulatedBusSession s(2, {"hmi@7,modbus"}, 9600, GetParam());
    SKIP_WITHOUT_SER2NET(s);
    for (const Family& family : modbusFamilies()) {
        SCOPED_TRACE(family.name);
        family.check(s);
    }
}

// A MODBUS frame of 0xFF bytes, out and back: the panel's outputs and inputs
// all set, and a raw frame through a line that echoes every byte. The trace
// shows the bytes as they are on the serial line, not as telnet carries them.
TEST_P(OverNetwork, FramesOf0xFFPassIntact) {
    // The process id in the name keeps test processes that run at the same time from sharing one
    // trace file.
    const std::string tracePath =
        testing::TempDir() + "network_trace_" + std::to_string(getpid()) + ".txt";
    // Set only around the session's construction. The unsetenv right after keeps the sessions
    // built later in this test from writing traces.
    setenv("MODPROTO_TRACE", tracePath.c_str(), 1);
    {
        SimulatedBusSession s(2, {"hmi@7,modbus"}, 9600, GetParam());
        unsetenv("MODPROTO_TRACE");
        // The skip comes after the unsetenv, because GTEST_SKIP returns and the variable must
        // already be gone by then.
        SKIP_WITHOUT_SER2NET(s);
        EXPECT_EQ(run([&](int32_t* r) { HMISetDO(s.handle, 7, 0xFF, 0, 0, r); }), 0);
        EXPECT_EQ(s.state(0).outputs, 0xFFu);
        s.bus.setInputs(s.ids[0], 0xFF);
        uint8_t bits = 0;
        EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(s.handle, 7, &bits, 0, r); }), 0);
        EXPECT_EQ(bits, 0xFF);
    }
    // Read after the block, once the session has been destroyed, so the records of both exchanges
    // are already written.
    std::ifstream trace(tracePath);
    std::stringstream records;
    records << trace.rdbuf();
    // Removed before the expectation, so the file does not stay behind when the expectation fails.
    std::remove(tracePath.c_str());
    // The reply to the input read: 07 02 01 FF and its CRC, unescaped.
    EXPECT_NE(records.str().find(" COM1 < MODBUS 0 07 02 01 FF "), std::string::npos)
        << records.str();

    modsim::BusOptions echo;
    echo.echo = true;
    // This bus has no modules and sends back every byte it receives, so what PRead returns is the
    // frame as it came through the line.
    SimulatedBusSession line(2, {}, 9600, GetParam(), echo);
    SKIP_WITHOUT_SER2NET(line);
    // All 66 bytes are set to 0xFF, but only 64 are sent.
    uint8_t frame[64 + 2];
    std::memset(frame, 0xFF, sizeof frame);
    EXPECT_EQ(run([&](int32_t* r) { PSend(line.handle, frame, 64, 0, r); }), 0);
    uint8_t back[MODPROTO_READ_MAX] = {};
    int32_t length = 0;
    EXPECT_EQ(run([&](int32_t* r) { PRead(line.handle, back, &length, 0, r); }), 0);
    // Exactly 64 bytes back: none were lost, and no 0xFF was doubled or dropped on the way.
    ASSERT_EQ(length, 64);
    for (int i = 0; i < length; ++i)
        ASSERT_EQ(back[i], 0xFF) << "byte " << i;
}

// The program's module search: the port reopened at each rate, every address
// asked. Each module answers only at its own rate, so finding both proves the
// remote line's rate followed the port's.
TEST(OverRfc2217, TheSearchAcrossRatesFindsEachModuleAtItsOwn) {
    SimulatedBusSession s(1, {"hmi@1:9600", "adc@2:19200"}, 9600, Reach::Rfc2217);
    SKIP_WITHOUT_SER2NET(s);
    std::set<std::pair<int32_t, int>> found;
    // Each s.open reopens the port at the new rate before addresses 0 to 3 are asked.
    for (int32_t baud : {9600, 19200}) {
        s.open(baud);
        for (uint8_t address = 0; address < 4; ++address) {
            char name[30] = {};
            if (run([&](int32_t* r) { ReadModuleName(s.handle, address, name, 0, r); }) == 0)
                found.insert({baud, address});
        }
    }
    // An exact match also means that neither module answered at the other rate.
    EXPECT_EQ(found, (std::set<std::pair<int32_t, int>>{{9600, 1}, {19200, 2}}));
}

// A raw TCP line runs at the rate ser2net was given, whatever the port asks.
TEST(OverRawTcp, TheServersRateHoldsWhateverThePortAsks) {
    SimulatedBusSession s(1, {"hmi@1:9600"}, 9600, Reach::RawTcp);
    SKIP_WITHOUT_SER2NET(s);
    // The port asks for 19200, but the hmi answers only at 9600. The read succeeds only because
    // the server keeps its own 9600.
    s.open(19200);
    char name[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 1, name, 0, r); }), 0);
    EXPECT_EQ(text(name), "OPXDISP");
}

// ser2net dies while a poller reads the panel's inputs: the exchange that
// meets the loss and every one after it report 15, and the port counts as
// closed.
TEST_P(OverNetwork, TheServerDyingMidPollIsALostLine) {
    SimulatedBusSession s(1, {"hmi@1"}, 9600, GetParam());
    SKIP_WITHOUT_SER2NET(s);
    std::atomic<int> exchanges{0};
    std::thread killer([&] {
        // Waits for five exchanges, so some results before the loss are OK ones.
        while (exchanges < 5)
            std::this_thread::yield();
        s.server->kill();
    });
    std::vector<int32_t> results;
    // Stops at the first PORT_NOT_OPEN. The cap of 2000 ends the loop if the loss is never seen,
    // and the ASSERT below then fails.
    for (int i = 0; i < 2000 && (results.empty() || results.back() != MODPROTO_PORT_NOT_OPEN);
         ++i) {
        uint8_t bits = 0;
        results.push_back(run([&](int32_t* r) { HMIReadDI(s.handle, 1, &bits, 0, r); }));
        ++exchanges;
    }
    killer.join();
    ASSERT_EQ(results.back(), MODPROTO_PORT_NOT_OPEN);
    // Every result before the last must be OK, so no other error code may appear between the last
    // good exchange and the loss.
    for (std::size_t i = 0; i + 1 < results.size(); ++i)
        EXPECT_EQ(results[i], MODPROTO_OK) << "exchange " << i;
    uint8_t bits = 0;
    EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(s.handle, 1, &bits, 0, r); }),
              MODPROTO_PORT_NOT_OPEN);
    uint8_t frame[8] = {'$', '0', '1', 'M', '\r'};
    EXPECT_EQ(run([&](int32_t* r) { PSend(s.handle, frame, 5, 0, r); }), MODPROTO_PORT_NOT_OPEN);
    // After the loss the library already counts the port as closed, so closing reports nothing to
    // close, and the session's handle is cleared to match.
    EXPECT_EQ(run([&](int32_t* r) { ClosePort(s.handle, r); }), MODPROTO_NOTHING_TO_CLOSE);
    s.handle = 0;
}

} // namespace
