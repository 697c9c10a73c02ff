// SPDX-License-Identifier: GPL-3.0-or-later
// The slow rates on a line that takes its time: at 300, 600 and 1200 bit/s
// (MODBUS: its slowest, 1200 and 2400),
// with the simulator pacing requests and replies like a real line, every
// family of operations works at the default time-out of 100 ms, which is
// shorter than many of these requests and replies take on the wire (a
// 16-channel analog reply is 82 characters: 2.7 s at 300 bit/s).
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "simulated_bus_session.h"

using namespace systemtest;

namespace {

// Protocol numbers handed to ProtocolSwitch through SimulatedBusSession, which expects the switch
// to return 1.
constexpr int kDcon = 1, kModbus = 2;
// Each rate gets a fresh session, so one rate's line state never carries into the next.
constexpr int32_t kSlowRates[] = {300, 600, 1200};

// Pairs a label, printed when the call fails, with a call on the open handle that returns the
// library's result.
struct Operation {
    const char* family;
    std::function<int32_t(modproto_handle)> call;
};

// Stops at the first NUL or after MODPROTO_NAME_SIZE characters, whichever comes first, so a
// buffer with no terminator still gives a bounded string.
std::string textOf(const char* buffer) {
    return std::string(buffer, strnlen(buffer, MODPROTO_NAME_SIZE));
}

// Builds a simulator spec, e.g. spec("hmi", 7, 1200, ",modbus") gives "hmi@7:1200,modbus".
std::string spec(const char* kind, int address, int32_t baud, const char* extra = "") {
    return std::string(kind) + "@" + std::to_string(address) + ":" + std::to_string(baud) + extra;
}

TEST(SlowRates, EveryDconFamilyWorksAtTheDefaultTimeOut) {
    for (int32_t baud : kSlowRates) {
        // Panel at address 1, analog module at 2, discrete module at 3: the operations below name
        // the modules only by these numbers.
        const std::string panel = spec("hmi", 1, baud), adc = spec("adc", 2, baud),
                          dio = spec("dio", 3, baud);
        // With wire time on, the simulator spends on each frame the time it would take on a line
        // at this rate.
        modsim::BusOptions options;
        options.wireTime = true;
        SimulatedBusSession s(kDcon, {panel.c_str(), adc.c_str(), dio.c_str()}, baud, Reach::Device,
                              options);
        // Channel ch reads ch*10-70, so channel 0 is -70 and channel 15 is 80, the two values
        // checked after the calls.
        for (int ch = 0; ch < 16; ++ch)
            s.bus.setAnalog(s.ids[1], ch, static_cast<int16_t>(ch * 10 - 70));

        char name[MODPROTO_TEXT_MAX] = {};
        char firmware[MODPROTO_TEXT_MAX] = {};
        int16_t values[MODPROTO_ANALOG_MAX] = {};
        // Targets for the calls' outputs; only name, count and values are checked afterwards, and
        // the others just give the calls somewhere to write.
        uint8_t count = 0, bits = 0, expired = 0, dioIn[MODPROTO_DIO_BYTES] = {};
        uint8_t keys[MODPROTO_KEYS_MAX] = {}, keyCount = 0;
        // The lambdas capture the buffers above by reference, so the buffers must stay in scope
        // for as long as the list is used.
        const std::vector<Operation> operations = {
            {"identity",
             [&](auto h) { return run([&](int32_t* r) { ReadModuleName(h, 1, name, 0, r); }); }},
            {"firmware",
             [&](auto h) {
                 return run([&](int32_t* r) { ReadModuleFirmVer(h, 2, firmware, 0, r); });
             }},
            {"display",
             [&](auto h) {
                 return run([&](int32_t* r) { HMIWriteLcd(h, 1, 0, 0, "SLOW LINE", 0, r); });
             }},
            {"panel inputs",
             [&](auto h) { return run([&](int32_t* r) { HMIReadDI(h, 1, &bits, 0, r); }); }},
            {"panel outputs",
             [&](auto h) { return run([&](int32_t* r) { HMISetDO(h, 1, 0x05, 0, 0, r); }); }},
            {"keys",
             [&](auto h) {
                 return run([&](int32_t* r) { HMIReadKbd(h, 1, keys, &keyCount, 0, 0, r); });
             }},
            {"module status",
             [&](auto h) {
                 return run([&](int32_t* r) { ReadModuleStatus(h, 2, &expired, 0, r); });
             }},
            {"16 analog inputs",
             [&](auto h) {
                 // Reads channels 0 through 15 from the module at address 2; count receives how
                 // many values were decoded, 16 when the whole reply arrives.
                 return run([&](int32_t* r) { TADCReadAnalog(h, 2, values, 0, 15, &count, 0, r); });
             }},
            {"discrete inputs",
             [&](auto h) { return run([&](int32_t* r) { DIOReadDI(h, 3, dioIn, 0, r); }); }},
        };
        // The calls run in list order on one handle; EXPECT rather than ASSERT lets a failing
        // family be reported without skipping the rest.
        for (const Operation& op : operations)
            EXPECT_EQ(op.call(s.handle), MODPROTO_OK) << op.family << " at " << baud;
        EXPECT_EQ(textOf(name), "OPXDISP") << baud;
        EXPECT_EQ(count, 16) << baud;
        EXPECT_EQ(values[0], -70) << baud;
        EXPECT_EQ(values[15], 80) << baud;
        // The write is checked from the simulator's own display state; only the first 9
        // characters, the length of "SLOW LINE", are compared.
        EXPECT_EQ(s.bus.lcdLine(s.ids[0], 0).substr(0, 9), "SLOW LINE") << baud;
    }
}

TEST(SlowRates, EveryModbusFamilyWorksAtTheDefaultTimeOut) {
    // The panel's MODBUS firmware runs at 1200 bit/s and up.
    for (int32_t baud : {1200, 2400}) {
        // The ",modbus" suffix puts the simulated panel on MODBUS; the session below switches the
        // library to match.
        const std::string panel = spec("hmi", 7, baud, ",modbus");
        modsim::BusOptions options;
        options.wireTime = true;
        SimulatedBusSession s(kModbus, {panel.c_str()}, baud, Reach::Device, options);

        char name[MODPROTO_TEXT_MAX] = {};
        char serial[MODPROTO_TEXT_MAX] = {};
        uint8_t bits = 0, keys[MODPROTO_KEYS_MAX] = {}, keyCount = 0;
        int32_t diagnostic = 0;
        const std::vector<Operation> operations = {
            {"identity",
             [&](auto h) { return run([&](int32_t* r) { ReadModuleName(h, 7, name, 0, r); }); }},
            {"serial number",
             [&](auto h) {
                 return run([&](int32_t* r) { ReadModuleSerialNum(h, 7, serial, 0, r); });
             }},
            {"display",
             [&](auto h) {
                 return run([&](int32_t* r) { HMIWriteLcd(h, 7, 0, 0, "SLOW LINE", 0, r); });
             }},
            {"panel inputs",
             [&](auto h) { return run([&](int32_t* r) { HMIReadDI(h, 7, &bits, 0, r); }); }},
            {"panel outputs",
             [&](auto h) { return run([&](int32_t* r) { HMISetDO(h, 7, 0x05, 0, 0, r); }); }},
            {"keys",
             [&](auto h) {
                 return run([&](int32_t* r) { HMIReadKbd(h, 7, keys, &keyCount, 0, 0, r); });
             }},
            {"diagnostics",
             [&](auto h) {
                 // Only the result code is checked here; the value written to diagnostic is not
                 // examined.
                 return run([&](int32_t* r) { MBDiagnosticResult(h, 7, 0, &diagnostic, 0, r); });
             }},
        };
        for (const Operation& op : operations)
            EXPECT_EQ(op.call(s.handle), MODPROTO_OK) << op.family << " at " << baud;
        // The name read back confirms the identity reply was decoded in full, not merely that the
        // call reported success.
        EXPECT_EQ(textOf(name), "OPXDISP") << baud;
        EXPECT_EQ(s.bus.lcdLine(s.ids[0], 0).substr(0, 9), "SLOW LINE") << baud;
    }
}

} // namespace
