// SPDX-License-Identifier: GPL-3.0-or-later
// Echo suppression (MODPROTO_ECHOn=1) against the simulator's echoing
// converter (--local-echo): every family of module operations, in both
// protocols, reads its echo back and then its reply; without the option the
// echo is taken for the reply and the operation fails as it always has.
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "simulated_bus_session.h"

using namespace systemtest;

namespace {

// Makes the simulated converter send every byte back, so each request is followed on the line by
// its own echo.
modsim::BusOptions localEcho() {
    modsim::BusOptions options;
    options.echo = true;
    return options;
}

// COM1 with echo suppression on, on an echoing bus.
class EchoingBus {
public:
    // Members are constructed in declaration order, not in the order of this initializer list, so
    // echoOn_ must stay declared above session for the variable to be in place when the port
    // opens.
    EchoingBus(int protocol, std::initializer_list<const char*> specs)
        : echoOn_("MODPROTO_ECHO1", "1"), session(protocol, specs, 9600, Reach::Device, localEcho()) {}

private:
    testsupport::ScopedVariable echoOn_; // set before the session opens the port

public:
    // Public so that each family's exercise function can drive the session directly.
    SimulatedBusSession session;
};

// Reads at most the 30 bytes of the buffer, stopping at the first NUL, so an unterminated name
// cannot run past it.
std::string text(const char (&buffer)[30]) {
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// One operation family: its calls, each checked for its result and for what
// it read from or left in the simulated modules.
struct Family {
    // Used both by PrintTo and by familyName to label each parameterized case.
    const char* name;
    // Runs the family's calls and checks against a session that the test has already opened.
    std::function<void(SimulatedBusSession&)> exercise;
};

// Lets googletest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const Family& f, std::ostream* os) {
    *os << f.name;
}

// Modules: hmi@1 (index 0), adc@2 (1), dio@3 (2), dac@0 (3), keys@5 (4).
const Family kDconFamilies[] = {
    {"identity",
     [](SimulatedBusSession& s) {
         // All five DCON modules must be reached through the echo, including the one at address 0.
         for (const auto& [address, expected] : {std::pair<uint8_t, const char*>{1, "OPXDISP"},
                                                 {2, "QLEX-ADC"},
                                                 {3, "QLEX-DIO"},
                                                 {0, "7024"},
                                                 {5, "OPXKEYS"}}) {
             char name[30] = {};
             EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, address, name, 0, r); }),
                       MODPROTO_OK);
             EXPECT_EQ(text(name), expected);
         }
         uint8_t address = 0, checksumOn = 9;
         char t1 = 0, t2 = 0;
         int32_t baud = 0;
         EXPECT_EQ(run([&](int32_t* r) {
                       ReadConfig(s.handle, 1, &address, &t1, &t2, &baud, &checksumOn, 0, r);
                   }),
                   MODPROTO_OK);
         // The baud rate read back is the 9600 the bus was opened at.
         EXPECT_EQ(baud, 9600);
     }},
    {"panel display",
     [](SimulatedBusSession& s) {
         EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(s.handle, 1, 5, 2, "ABC", 0, r); }),
                   MODPROTO_OK);
         // Column 5 of row 2, three characters wide: exactly where "ABC" was written.
         EXPECT_EQ(s.bus.lcdLine(s.ids[0], 2).substr(5, 3), "ABC");
         EXPECT_EQ(run([&](int32_t* r) { HMIBackLight(s.handle, 1, 9, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(s.state(0).backlightLevel, 9);
     }},
    {"panel keys and lines",
     [](SimulatedBusSession& s) {
         // An ASSERT inside this void lambda only leaves the lambda, so a refused key press skips
         // the rest of this family and nothing else.
         ASSERT_TRUE(s.bus.pressKey(s.ids[0], 7));
         uint8_t codes[MODPROTO_KEYS_MAX] = {}, count = 0;
         EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(s.handle, 1, codes, &count, 0, 0, r); }),
                   MODPROTO_OK);
         EXPECT_EQ(count, 1);
         EXPECT_EQ(run([&](int32_t* r) { HMISetDO(s.handle, 1, 0x5A, 0, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(s.state(0).outputs, 0x5Au);
         s.bus.setInputs(s.ids[0], 0x81);
         uint8_t inputs = 0;
         EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(s.handle, 1, &inputs, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(inputs, 0x81);
     }},
    {"watchdog, names and broadcasts",
     [](SimulatedBusSession& s) {
         // Unlike the general test, 0x20 is written here, so reading back 0x20 shows the value
         // came through the echo unchanged.
         EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(s.handle, 1, 0x20, 1, 0, r); }), MODPROTO_OK);
         uint8_t value = 0, enabled = 0;
         EXPECT_EQ(run([&](int32_t* r) { ReadWDTValue(s.handle, 1, &value, &enabled, 0, r); }),
                   MODPROTO_OK);
         EXPECT_EQ(value, 0x20);
         EXPECT_EQ(enabled, 1);
         // Broadcasts get no reply: only their echo is read back.
         EXPECT_EQ(run([&](int32_t* r) { HostOK(s.handle, 0, r); }), MODPROTO_OK);
         // The inputs are set before the broadcast so that the sample it triggers holds 0x42.
         s.bus.setInputs(s.ids[0], 0x42);
         EXPECT_EQ(run([&](int32_t* r) { SynchroniseSample(s.handle, 0, r); }), MODPROTO_OK);
         s.bus.settle();
         uint8_t sampled = 0, isNew = 0;
         EXPECT_EQ(run([&](int32_t* r) {
                       HMIReadSynchroniseSample(s.handle, 1, &sampled, &isNew, 0, r);
                   }),
                   MODPROTO_OK);
         EXPECT_EQ(sampled, 0x42);
         char name[MODPROTO_NAME_SIZE] = "ECHOED";
         EXPECT_EQ(run([&](int32_t* r) { SetModuleName(s.handle, 5, name, 0, r); }), MODPROTO_OK);
         // state(4) is keys@5, the module renamed by the call above.
         EXPECT_EQ(s.state(4).name, "ECHOED");
     }},
    {"analog input",
     [](SimulatedBusSession& s) {
         // Only the two end channels are set; the full 0..15 read must put them at indices 0 and
         // 15.
         s.bus.setAnalog(s.ids[1], 0, -800);
         s.bus.setAnalog(s.ids[1], 15, 700);
         int16_t values[MODPROTO_ANALOG_MAX] = {};
         uint8_t count = 0;
         EXPECT_EQ(
             run([&](int32_t* r) { TADCReadAnalog(s.handle, 2, values, 0, 15, &count, 0, r); }),
             MODPROTO_OK);
         EXPECT_EQ(count, 16);
         EXPECT_EQ(values[0], -800);
         EXPECT_EQ(values[15], 700);
         EXPECT_EQ(
             run([&](int32_t* r) { ADCSetIntellect(s.handle, 2, 2, 5, -300, 1, 1, 7, 1, 0, r); }),
             MODPROTO_OK);
         // state(1) is adc@2, and setpoint 2 holds the threshold just sent.
         EXPECT_EQ(s.state(1).setpoints[2].threshold, -300);
     }},
    {"discrete I/O",
     [](SimulatedBusSession& s) {
         uint8_t cfg[4] = {};
         EXPECT_EQ(run([&](int32_t* r) { DIORetDIDOCfg(s.handle, 3, cfg, 0, r); }), MODPROTO_OK);
         uint8_t out[4] = {0x0F, 0xF0, 0x00, 0x00};
         EXPECT_EQ(run([&](int32_t* r) { DIOSetDO(s.handle, 3, out, 0, r); }), MODPROTO_OK);
         // Only the low 16 lines are checked, matching the two non-zero bytes written.
         EXPECT_EQ(s.state(2).outputs & 0xFFFFu, 0xF00Fu);
         uint8_t in[4] = {};
         EXPECT_EQ(run([&](int32_t* r) { DIOReadDI(s.handle, 3, in, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(in[0], 0x0F);
     }},
    {"address and rate change",
     [](SimulatedBusSession& s) {
         EXPECT_EQ(run([&](int32_t* r) { HMIChangeAddrBaud(s.handle, 1, 0x21, 19200, 0, 0, r); }),
                   MODPROTO_RESTART_NEEDED);
         // Only the stored address changes; the module keeps answering at 1 until it is restarted.
         EXPECT_EQ(s.state(0).stored.address, 0x21);
     }},
};

// Module: hmi@7 with MODBUS firmware (index 0).
const Family kModbusFamilies[] = {
    {"identity",
     [](SimulatedBusSession& s) {
         char name[30] = {};
         EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 7, name, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(text(name), "OPXDISP");
         uint8_t address = 0, checksumOn = 9;
         int32_t baud = 0;
         EXPECT_EQ(run([&](int32_t* r) {
                       HMIReadConfig(s.handle, 7, &address, &baud, &checksumOn, 0, r);
                   }),
                   MODPROTO_OK);
         EXPECT_EQ(address, 7);
         EXPECT_EQ(baud, 9600);
     }},
    {"display",
     [](SimulatedBusSession& s) {
         EXPECT_EQ(run([&](int32_t* r) { HMIWriteLcd(s.handle, 7, 6, 1, "ABC", 0, r); }),
                   MODPROTO_OK);
         EXPECT_EQ(s.bus.lcdLine(s.ids[0], 1).substr(6, 3), "ABC");
         std::array<uint8_t, MODPROTO_PATTERN_SIZE> dots{};
         // Every dot of pattern slot 7 is lit, and the pattern is stored under code 0.
         dots.fill(1);
         EXPECT_EQ(
             run([&](int32_t* r) { HMISetCharPattern(s.handle, 7, 7, 0, dots.data(), 0, r); }),
             MODPROTO_OK);
         EXPECT_EQ(run([&](int32_t* r) { HMIClearLcd(s.handle, 7, 0, r); }), MODPROTO_OK);
         // After clearing, the cells that held "ABC" are blank.
         EXPECT_EQ(s.bus.lcdLine(s.ids[0], 1).substr(6, 3), "   ");
     }},
    {"keys, lines and sounds",
     [](SimulatedBusSession& s) {
         ASSERT_TRUE(s.bus.pressKey(s.ids[0], 3));
         uint8_t codes[MODPROTO_KEYS_MAX] = {}, count = 0;
         EXPECT_EQ(run([&](int32_t* r) { HMIReadKbd(s.handle, 7, codes, &count, 0, 0, r); }),
                   MODPROTO_OK);
         EXPECT_EQ(count, 1);
         EXPECT_EQ(run([&](int32_t* r) { HMISetDO(s.handle, 7, 0xA5, 0, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(s.state(0).outputs, 0xA5u);
         s.bus.setInputs(s.ids[0], 0x3C);
         uint8_t inputs = 0;
         EXPECT_EQ(run([&](int32_t* r) { HMIReadDI(s.handle, 7, &inputs, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(inputs, 0x3C);
         EXPECT_EQ(run([&](int32_t* r) { HMIBeep(s.handle, 7, 1000, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(s.state(0).buzzerTone, 1000);
     }},
    {"diagnostics and status",
     [](SimulatedBusSession& s) {
         // value starts at -1, so a positive result shows the call filled it in.
         int32_t value = -1;
         EXPECT_EQ(run([&](int32_t* r) { MBDiagnosticResult(s.handle, 7, 11, &value, 0, r); }),
                   MODPROTO_OK);
         EXPECT_GT(value, 0) << "the panel counted the messages it heard";
         uint8_t expired = 9;
         EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(s.handle, 7, &expired, 0, r); }),
                   MODPROTO_OK);
         EXPECT_EQ(expired, 0);
         EXPECT_EQ(run([&](int32_t* r) { HostOK(s.handle, 0, r); }), MODPROTO_OK);
     }},
    {"names and rate change",
     [](SimulatedBusSession& s) {
         char name[MODPROTO_NAME_SIZE] = "ECHOED";
         EXPECT_EQ(run([&](int32_t* r) { SetModuleName(s.handle, 7, name, 0, r); }), MODPROTO_OK);
         EXPECT_EQ(s.state(0).name, "ECHOED");
         // The rate 38400 and address 17 are stored pending a restart, which the result reports.
         EXPECT_EQ(run([&](int32_t* r) { HMIChangeAddrBaud(s.handle, 7, 17, 38400, 0, 0, r); }),
                   MODPROTO_RESTART_NEEDED);
         EXPECT_EQ(s.state(0).stored.address, 17);
     }},
};

// Two fixtures let each list of families be instantiated under its own suite name and its own
// protocol.
class DconOnEchoingLine : public ::testing::TestWithParam<Family> {};
class ModbusOnEchoingLine : public ::testing::TestWithParam<Family> {};

// Each family gets a fresh echoing bus with all five modules, so no family sees state left by
// another.
TEST_P(DconOnEchoingLine, EchoReadBackThenReply) {
    EchoingBus line(1, {"hmi@1", "adc@2", "dio@3", "dac@0", "keys@5"});
    GetParam().exercise(line.session);
}

TEST_P(ModbusOnEchoingLine, EchoReadBackThenReply) {
    // Protocol 2 with a single panel running MODBUS firmware at address 7.
    EchoingBus line(2, {"hmi@7,modbus"});
    GetParam().exercise(line.session);
}

// googletest test names allow only letters, digits and underscores, so every other character
// becomes '_': "watchdog, names and broadcasts" becomes "watchdog__names_and_broadcasts".
std::string familyName(const ::testing::TestParamInfo<Family>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Families, DconOnEchoingLine, ::testing::ValuesIn(kDconFamilies),
                         familyName);
INSTANTIATE_TEST_SUITE_P(Families, ModbusOnEchoingLine, ::testing::ValuesIn(kModbusFamilies),
                         familyName);

// Without the option the echo comes first and is taken for the reply: a
// DCON echo is no answer's form; a MODBUS read's echo runs past the reply's
// length, so the window closes on echo and reply together, which is no
// frame.
TEST(EchoingLineWithoutSuppression, OperationsFailAsBefore) {
    {
        // No MODPROTO_ECHO1 variable is set here, so suppression is off while the converter still
        // echoes.
        SimulatedBusSession s(1, {"hmi@1"}, 9600, Reach::Device, localEcho());
        char name[30] = {};
        EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 1, name, 0, r); }),
                  MODPROTO_MODULE_ERROR);
        // The failed read leaves the name buffer empty.
        EXPECT_EQ(text(name), "");
    }
    {
        SimulatedBusSession s(2, {"hmi@7,modbus"}, 9600, Reach::Device, localEcho());
        // 0xEE marks the buffer, so a failed read is seen to leave it untouched; any non-OK result
        // is accepted because the exact code is not fixed.
        uint8_t inputs = 0xEE;
        EXPECT_NE(run([&](int32_t* r) { HMIReadDI(s.handle, 7, &inputs, 0, r); }), MODPROTO_OK);
        EXPECT_EQ(inputs, 0xEE);
    }
}

// The converter answers every byte; the modules only at their own rate. On
// an echoing line an absent module is silence after the echo (17), not an
// echo failure.
TEST(EchoingLineWithSuppression, AnAbsentModuleIsSilenceAfterTheEcho) {
    EchoingBus line(1, {"hmi@1"});
    char name[30] = {};
    // With suppression on, the echo of the request to address 9 is consumed, and the silence that
    // follows is reported as no reply.
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(line.session.handle, 9, name, 0, r); }),
              MODPROTO_NO_REPLY);
}

// The echo test and the raw calls are untouched by the option: the user can
// still tell whether the converter echoes.
TEST(EchoingLineWithSuppression, EchoTestAndRawReadsStayRaw) {
    EchoingBus line(1, {"hmi@1"});
    const auto h = line.session.handle;
    EXPECT_EQ(run([&](int32_t* r) { Echo(h, r); }), MODPROTO_OK);
    // Only the first 5 bytes form the frame, and only those 5 are sent.
    uint8_t frame[8] = {'$', '0', '1', 'M', '\r'};
    EXPECT_EQ(run([&](int32_t* r) { PSend(h, frame, 5, 0, r); }), MODPROTO_OK);
    uint8_t reply[MODPROTO_READ_MAX] = {};
    int32_t length = 0;
    // The raw read returns the echo and then the reply together, because raw calls skip
    // suppression.
    EXPECT_EQ(run([&](int32_t* r) { PRead(h, reply, &length, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), static_cast<std::size_t>(length)),
              "$01M\r!01OPXDISP\r");
}

} // namespace
