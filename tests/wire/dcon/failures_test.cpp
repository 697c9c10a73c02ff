// SPDX-License-Identifier: GPL-3.0-or-later
// How every DCON operation fails: a closed port, a refusal, silence, a wrong
// checksum, and arguments out of range. Outputs stay as the caller set them
// unless the operation writes them before its exchange.
#include <gtest/gtest.h>

#include <vector>

#include "dcon_calls.h"
#include "library_session.h"

using namespace dcontest;
using testsupport::LibrarySession;

namespace {

// Builds one Operation per DCON entry point, with arguments the operations tests accept, so
// failures in these suites come from the port or the reply and not from argument checks. Each
// Operation gives its name, its reply kind, a call taking a handle, a checksum flag and a result
// pointer, and afterFailure, the outputs string the call must return when it fails.
std::vector<Operation> everyOperation() {
    return {readModuleName(),
            readModuleFirmVer(),
            readModuleSerialNum(),
            readConfig(),
            readModuleStatus(),
            resetModuleStatus(),
            readWDTValue(),
            setWDTValue(30, 1),
            setSafePupValue(1),
            synchroniseSample(),
            hostOK(),
            setModuleName("OPX"),
            hmiWriteLcd(0, 0, "A"),
            hmiSetCursorPos(1, 1),
            hmiClearLcd(),
            hmiSetActiveCodepage(1),
            hmiReplaseOneUkrChar(0, 0xAA),
            hmiReplaseAllUkrChar(nullptr),
            hmiSetCharPattern(0, 'x', {}),
            hmiDisplayMode(1, 0, 1, 0),
            hmiBackLight(3),
            hmiReadKbd(1),
            hmiSetDO(1, 0),
            hmiReadDI(),
            hmiChangeAddrBaud(2, 9600, 0),
            hmiReadSynchroniseSample(),
            hmiReadConfig(),
            hmiBackLightMode(1),
            hmiKbdBeep(1),
            hmiBeep(1000),
            hmiSetKBBufSize(1),
            hmiSetUserLed(1),
            tadcReadAnalog(0, 3),
            adcSetIntellect(1, 1, 100, 1, 0, 0, 1),
            adcEnableIntellect(1, 0),
            adcClearAllIntellect(),
            adcIntellectUstavkaEnable(1, 1),
            adcGetIntellect(4),
            adcChangeAddrBaud(2, 9600, 0),
            dioSetDO(1, 2, 3, 0xFC),
            dioReadDI(),
            dioRetDIDOCfg()};
}

// Selects unevenly. Asking for Broadcast keeps only Broadcast operations, while asking for any
// other kind keeps every operation that is not Broadcast, whatever its own kind. So
// withReply(Operation::Screened) yields all non-Broadcast operations, screened or not.
std::vector<Operation> withReply(Operation::Reply kind) {
    std::vector<Operation> ops;
    for (auto& op : everyOperation())
        if (kind == Operation::Broadcast ? op.reply == kind : op.reply != Operation::Broadcast)
            ops.push_back(op);
    return ops;
}

// Keeps only operations whose reply kind is Screened, the set that ARefusalReportsTwentyOne runs
// on.
std::vector<Operation> screened() {
    std::vector<Operation> ops;
    for (auto& op : everyOperation())
        if (op.reply == Operation::Screened) ops.push_back(op);
    return ops;
}

// Joins the operation name and the parameter index; the index keeps names distinct if two entries
// share a name.
std::string opName(const testing::TestParamInfo<Operation>& info) {
    return info.param.name + "_" + std::to_string(info.index);
}

// Three fixtures of the same shape, kept apart so that each can be instantiated over its own list
// below.
class EveryOperation : public testing::TestWithParam<Operation> {};
class EveryExchange : public testing::TestWithParam<Operation> {};
class EveryScreenedExchange : public testing::TestWithParam<Operation> {};

TEST_P(EveryOperation, WithoutAnOpenPortReportsFifteenAndSendsNothing) {
    // The session is opened only so its peer can show that nothing reaches the line: the calls get
    // handle 0 and then -1, never s.handle().
    LibrarySession s(1);
    for (uint8_t crc : {0, 1}) {
        // Preset to -100, which no check accepts, so a call that leaves the result untouched
        // fails.
        int32_t result = -100;
        EXPECT_EQ(GetParam().call(0, crc, &result), GetParam().afterFailure);
        EXPECT_EQ(result, MODPROTO_PORT_NOT_OPEN);
        result = -100;
        // For handle -1 only the result is checked, not the returned outputs.
        GetParam().call(-1, crc, &result);
        EXPECT_EQ(result, MODPROTO_PORT_NOT_OPEN);
    }
    // Checked once, after both checksum modes and both handles: none of the four calls may have
    // written a byte.
    EXPECT_EQ(s.peer().receive(30), "");
}

TEST_P(EveryExchange, SilenceReportsSeventeen) {
    // No reply is queued, so the peer stays silent and the call must give up with
    // MODPROTO_NO_REPLY; only checksum mode 0 is tried.
    LibrarySession s(1);
    int32_t result = -100;
    EXPECT_EQ(GetParam().call(s.handle(), 0, &result), GetParam().afterFailure);
    EXPECT_EQ(result, MODPROTO_NO_REPLY);
}

TEST_P(EveryExchange, AWrongOrMissingChecksumReportsNineteen) {
    // "!01" sums to 0x82 and "!01A" to 0xC3: a wrong sum, lower-case digits,
    // no checksum at all and a reply too short to carry one all fail.
    for (const Bytes& reply : {dcon("!017C"), dcon("!01Ac3"), dcon("!01"), Bytes("\r")}) {
        // A fresh session per reply, so a reply one call left unread cannot answer the next.
        LibrarySession s(1);
        s.peer().answerNextRequest(reply);
        int32_t result = -100;
        // Checksum mode is on for every reply, the bare CR included; the hex dump names the reply
        // that failed.
        EXPECT_EQ(GetParam().call(s.handle(), 1, &result), GetParam().afterFailure)
            << testsupport::hex(reply);
        EXPECT_EQ(result, MODPROTO_BAD_CHECKSUM) << testsupport::hex(reply);
    }
}

TEST_P(EveryScreenedExchange, ARefusalReportsTwentyOne) {
    for (uint8_t crc : {0, 1}) {
        LibrarySession s(1);
        // With checksums on, the refusal carries a correct checksum, so it passes that check and
        // must be reported as a refusal, not as MODPROTO_BAD_CHECKSUM.
        s.peer().answerNextRequest(crc ? withChecksum(dcon("?01")) : dcon("?01"));
        int32_t result = -100;
        EXPECT_EQ(GetParam().call(s.handle(), crc, &result), GetParam().afterFailure);
        EXPECT_EQ(result, MODPROTO_MODULE_ERROR);
    }
}

// EveryOperation covers all entries, EveryExchange the non-Broadcast ones and
// EveryScreenedExchange the Screened ones.
INSTANTIATE_TEST_SUITE_P(Dcon, EveryOperation, testing::ValuesIn(everyOperation()), opName);
INSTANTIATE_TEST_SUITE_P(Dcon, EveryExchange, testing::ValuesIn(withReply(Operation::Screened)),
                         opName);
INSTANTIATE_TEST_SUITE_P(Dcon, EveryScreenedExchange, testing::ValuesIn(screened()), opName);

// ---- Argument checks: 20 (2 for a baud rate), nothing sent ---------------

struct BadArgument {
    // Used as the gtest name suffix and by PrintTo, so it must stay a valid test name made of
    // letters, digits and underscores.
    const char* what;
    // Makes the raw library call with the session handle and the result pointer; it may also check
    // its own outputs with EXPECT.
    std::function<void(H, int32_t*)> call;
    // MODPROTO_BAD_BAUD for a baud rate with no code, MODPROTO_BAD_ARGUMENT otherwise.
    int32_t result;
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const BadArgument& b, std::ostream* os) {
    *os << b.what;
}

class ArgumentCheck : public testing::TestWithParam<BadArgument> {};

TEST_P(ArgumentCheck, RefusesBeforeSending) {
    LibrarySession s(1);
    int32_t result = -100;
    // The check must refuse before anything is written to the line, so the peer sees nothing.
    GetParam().call(s.handle(), &result);
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(s.peer().receive(30), "");
}

// A zero-filled 40-byte dot buffer, so PatternSlot8 fails only on its slot number.
const uint8_t kDots[40] = {};

// TADCReadAnalog of channels first..last into exactly the room the caller
// gives it (one value for a reversed range), so a stray write shows.
std::function<void(H, int32_t*)> readAnalog(uint8_t first, uint8_t last) {
    // Captures first and last by value, since the lambda runs after readAnalog has returned.
    return [=](H h, int32_t* r) {
        // 18 values for channels 0..17, one for 16..16 and one for the reversed 5..4.
        std::vector<int16_t> values(last >= first ? last - first + 1 : 1);
        uint8_t count = 0;
        // Module address 2 with checksum off; only the result is checked.
        TADCReadAnalog(h, 2, values.data(), first, last, &count, 0, r);
    };
}

// Most range cases lie one step past a value the operations tests accept: text at column 39 and
// row 3, the cursor at column 19, backlight 15, setpoint and channel 15, threshold ±8192, mode 3,
// bit 7 and slot 7.
INSTANTIATE_TEST_SUITE_P(
    Dcon, ArgumentCheck,
    testing::Values(
        BadArgument{"LcdColumn40", [](H h, int32_t* r) { HMIWriteLcd(h, 1, 40, 0, "A", 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"LcdRow4", [](H h, int32_t* r) { HMIWriteLcd(h, 1, 0, 4, "A", 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"LcdNullText", [](H h, int32_t* r) { HMIWriteLcd(h, 1, 0, 0, nullptr, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"DisplayModeFlagAboveOne",
                    [](H h, int32_t* r) { HMIDisplayMode(h, 1, 0, 2, 1, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"CursorColumn20", [](H h, int32_t* r) { HMISetCursorPos(h, 1, 20, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"CursorRow4", [](H h, int32_t* r) { HMISetCursorPos(h, 1, 0, 4, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"Codepage2", [](H h, int32_t* r) { HMISetActiveCodepage(h, 1, 2, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"UkrCharSlot8",
                    [](H h, int32_t* r) { HMIReplaseOneUkrChar(h, 1, 8, 0xAA, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"PatternSlot8",
                    [](H h, int32_t* r) { HMISetCharPattern(h, 1, 8, 'x', kDots, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"PatternNull",
                    [](H h, int32_t* r) { HMISetCharPattern(h, 1, 0, 'x', nullptr, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"BackLight16", [](H h, int32_t* r) { HMIBackLight(h, 1, 16, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"BackLightMode2", [](H h, int32_t* r) { HMIBackLightMode(h, 1, 2, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"HmiBaud14400",
                    [](H h, int32_t* r) { HMIChangeAddrBaud(h, 1, 2, 14400, 0, 0, r); },
                    MODPROTO_BAD_BAUD},
        BadArgument{"HmiBaud0", [](H h, int32_t* r) { HMIChangeAddrBaud(h, 1, 2, 0, 0, 0, r); },
                    MODPROTO_BAD_BAUD},
        BadArgument{"AdcBaud14400",
                    [](H h, int32_t* r) { ADCChangeAddrBaud(h, 1, 2, 14400, 0, 0, r); },
                    MODPROTO_BAD_BAUD},
        BadArgument{"NameNull", [](H h, int32_t* r) { SetModuleName(h, 1, nullptr, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"AnalogFirstAboveLast", readAnalog(5, 4), MODPROTO_BAD_ARGUMENT},
        BadArgument{"AnalogLast17", readAnalog(0, 17), MODPROTO_BAD_ARGUMENT},
        // Channel 16 has no one-digit code of its own.
        BadArgument{"AnalogSingle16", readAnalog(16, 16), MODPROTO_BAD_ARGUMENT},
        BadArgument{"IntellectSetpoint16",
                    [](H h, int32_t* r) { ADCSetIntellect(h, 1, 16, 0, 0, 0, 0, 0, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"IntellectChannel16",
                    [](H h, int32_t* r) { ADCSetIntellect(h, 1, 0, 16, 0, 0, 0, 0, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"IntellectThreshold8193",
                    [](H h, int32_t* r) { ADCSetIntellect(h, 1, 0, 0, 8193, 0, 0, 0, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"IntellectThresholdMinus8193",
                    [](H h, int32_t* r) { ADCSetIntellect(h, 1, 0, 0, -8193, 0, 0, 0, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"IntellectMode4",
                    [](H h, int32_t* r) { ADCSetIntellect(h, 1, 0, 0, 0, 4, 0, 0, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"IntellectPort2",
                    [](H h, int32_t* r) { ADCSetIntellect(h, 1, 0, 0, 0, 0, 2, 0, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"IntellectBit8",
                    [](H h, int32_t* r) { ADCSetIntellect(h, 1, 0, 0, 0, 0, 0, 8, 0, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"UstavkaSetpoint16",
                    [](H h, int32_t* r) { ADCIntellectUstavkaEnable(h, 1, 16, 1, 0, r); },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"GetIntellectSetpoint16",
                    [](H h, int32_t* r) {
                        // The setpoint both selects and receives. It is preset out of range to 16,
                        // and the unchecked outputs share the one variable b.
                        uint8_t setpoint = 16, b = 0;
                        int16_t t = 0;
                        ADCGetIntellect(h, 1, &setpoint, &b, &t, &b, &b, &b, &b, &b, &b, 0, r);
                        // The refused call must leave the setpoint as the caller set it.
                        EXPECT_EQ(setpoint, 16);
                    },
                    MODPROTO_BAD_ARGUMENT},
        BadArgument{"DioSetNull", [](H h, int32_t* r) { DIOSetDO(h, 1, nullptr, 0, r); },
                    MODPROTO_BAD_ARGUMENT}),
    [](const testing::TestParamInfo<BadArgument>& info) { return info.param.what; });

// Slots DCON does not carry out: -1 and nothing sent.
TEST(DconUnsupported, MBDiagnosticResultReportsMinusOne) {
    LibrarySession s(1);
    // value is preset to 77 to show that it is not written; result starts at 0, which differs from
    // the expected -1.
    int32_t value = 77, result = 0;
    MBDiagnosticResult(s.handle(), 1, 0, &value, 0, &result);
    EXPECT_EQ(result, MODPROTO_NOT_SUPPORTED);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(s.peer().receive(30), "");
}

} // namespace
