// SPDX-License-Identifier: GPL-3.0-or-later
// A sound frame is used only when it answers the request: one frame per
// check, each reported as 21 (19 for a wrong CRC) with the outputs as the
// caller set them, and no further request sent.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"

using namespace testsupport;

namespace {

constexpr uint8_t kAddress = 0x90;
constexpr uint8_t kUntouched = 0xEE;

// Calls an operation at kAddress with outputs preset to kUntouched; true
// when every output still holds it.
using Call = std::function<bool(modproto_handle, int32_t*)>;

bool readInputs(modproto_handle h, int32_t* r) {
    uint8_t bits = kUntouched;
    HMIReadDI(h, kAddress, &bits, 0, r);
    return bits == kUntouched;
}

bool readName(modproto_handle h, int32_t* r) {
    char name[30];
    std::memset(name, kUntouched, sizeof name);
    ReadModuleName(h, kAddress, name, 0, r);
    return Bytes(name, sizeof name) == Bytes(sizeof name, static_cast<char>(kUntouched));
}

bool readKeys(modproto_handle h, int32_t* r) {
    uint8_t codes[15], count = kUntouched;
    std::memset(codes, kUntouched, sizeof codes);
    HMIReadKbd(h, kAddress, codes, &count, 0, 0, r);
    return count == kUntouched && codes[0] == kUntouched;
}

bool beep(modproto_handle h, int32_t* r) {
    HMIBeep(h, kAddress, 1000, 0, r); // 90 06 00 91 03 E8
    return true;
}

bool setOutputs(modproto_handle h, int32_t* r) {
    HMISetDO(h, kAddress, 0x81, 0, 0, r); // 90 0F 00 00 00 08 01 81
    return true;
}

bool setName(modproto_handle h, int32_t* r) {
    SetModuleName(h, kAddress, "ABCDEFGHIJKLMNOPQRST", 0, r); // 90 0D 00 CD + 20 bytes
    return true;
}

bool diagnose(modproto_handle h, int32_t* r) {
    int32_t value = -7;
    MBDiagnosticResult(h, kAddress, 11, &value, 0, r); // 90 08 00 0B 00 00
    return value == -7;
}

bool readWatchdog(modproto_handle h, int32_t* r) {
    uint8_t value = kUntouched, enabled = kUntouched;
    ReadWDTValue(h, kAddress, &value, &enabled, 0, r); // first 90 0D FF 06
    return value == kUntouched && enabled == kUntouched;
}

struct Case {
    const char* check;
    const char* operation;
    Call call;
    const char* reply; // without its CRC
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.check << ": " << c.operation << " on " << c.reply;
}

const Case kCases[] = {
    // The slave address.
    {"another slave", "HMIReadDI", readInputs, "9D 02 01 55"},
    {"another slave's exception", "HMIReadDI", readInputs, "9D 82 02"},
    {"another slave", "ReadWDTValue", readWatchdog, "9D 0D FF 06 00 2D"},
    // The function.
    {"another function", "HMIReadDI", readInputs, "90 01 01 55"},
    {"another function's exception", "HMIReadDI", readInputs, "90 83 02"},
    {"an exception run long", "HMIReadDI", readInputs, "90 82 02 00"},
    // The byte count against the frame.
    {"byte count above the frame", "HMIReadDI", readInputs, "90 02 02 55"},
    {"byte count below the frame", "HMIReadDI", readInputs, "90 02 01 55 AA"},
    {"byte count above the frame", "ReadModuleName", readName, "90 11 16 01 00 41 42"},
    {"byte count below the frame", "HMIReadKbd", readKeys, "90 04 02 00 01 00 11"},
    {"no byte count", "HMIReadDI", readInputs, "90 02"},
    // A frame sound in itself that carries fewer or more data than asked for.
    {"fewer registers than asked", "HMIReadKbd", readKeys, "90 04 02 00 01"},
    {"more bits than asked", "HMIReadDI", readInputs, "90 02 02 55 AA"},
    // The echo of a write.
    {"echo of another value", "HMIBeep", beep, "90 06 00 91 03 E9"},
    {"echo of another register", "HMIBeep", beep, "90 06 00 92 03 E8"},
    {"echo cut short", "HMIBeep", beep, "90 06 00 91 03"},
    {"echo of another quantity", "HMISetDO", setOutputs, "90 0F 00 00 00 07"},
    {"name write answer cut short", "SetModuleName", setName, "90 0D 00"},
    {"name write answer of another parameter", "SetModuleName", setName, "90 0D 00 CC"},
    // The diagnostics sub-function.
    {"another sub-function", "MBDiagnosticResult", diagnose, "90 08 00 0C 00 05"},
    {"diagnostics answer cut short", "MBDiagnosticResult", diagnose, "90 08 00 0B 00"},
    // The parameter number.
    {"another parameter", "ReadWDTValue", readWatchdog, "90 0D FF 05 00 2D"},
    {"a write's answer to a read", "ReadWDTValue", readWatchdog, "90 0D 00 06 00 2D"},
};

class ModbusReplyCheck : public testing::TestWithParam<Case> {};

TEST_P(ModbusReplyCheck, AFrameThatDoesNotAnswerTheRequestIsNotData) {
    const Case& c = GetParam();
    LibrarySession s(2);
    s.peer().answerNextRequest(rtu(hexBytes(c.reply)));
    int32_t r = -100;
    EXPECT_TRUE(c.call(s.handle(), &r)) << "outputs written";
    EXPECT_EQ(r, MODPROTO_MODULE_ERROR);
    const Bytes sent = s.peer().receive(50);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.substr(0, 1), Bytes(1, static_cast<char>(kAddress)));
    // One request: a second would follow the first one's CRC.
    EXPECT_EQ(rtu(withoutCrc(sent)), sent) << "one request only";
}

INSTANTIATE_TEST_SUITE_P(Modbus, ModbusReplyCheck, testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.operation) + "_" + std::to_string(info.index);
});

TEST(ModbusReplyCheck, AWrongCrcIsNineteenAndNotData) {
    LibrarySession s(2);
    Bytes frame = rtu(hexBytes("90 02 01 55"));
    frame.back() = static_cast<char>(frame.back() ^ 1);
    s.peer().answerNextRequest(frame);
    int32_t r = -100;
    EXPECT_TRUE(readInputs(s.handle(), &r));
    EXPECT_EQ(r, MODPROTO_BAD_CHECKSUM);
}

// The same operations decode the sound answers to the same requests.
TEST(ModbusReplyCheck, TheSoundAnswersStillDecode) {
    const Case sound[] = {
        {"", "HMIReadDI", readInputs, "90 02 01 55"},
        {"", "ReadModuleName", readName, "90 11 03 01 00 41"},
        {"", "HMIBeep", beep, "90 06 00 91 03 E8"},
        {"", "HMISetDO", setOutputs, "90 0F 00 00 00 08"},
        {"", "SetModuleName", setName, "90 0D 00 CD"},
        {"", "SetModuleName", setName, "90 0D 00 CD 41 42"},
        {"", "MBDiagnosticResult", diagnose, "90 08 00 0B 00 05"},
    };
    LibrarySession s(2);
    for (const Case& c : sound) {
        s.peer().answerNextRequest(rtu(hexBytes(c.reply)));
        int32_t r = -100;
        c.call(s.handle(), &r);
        EXPECT_EQ(r, MODPROTO_OK) << c.operation;
        s.peer().receive(50);
    }
}

// The panel's short answer to a name write is whole at its CRC: a byte that
// follows it belongs to no reply and does not spoil it.
TEST(ModbusReplyCheck, ANameWriteEndsAtThePanelsShortAnswer) {
    LibrarySession s(2);
    s.peer().answerNextRequest(rtu(hexBytes("90 0D 00 CD")) + Bytes(1, '\x00'));
    int32_t r = -100;
    setName(s.handle(), &r);
    EXPECT_EQ(r, MODPROTO_OK);
}

} // namespace
