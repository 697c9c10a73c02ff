// SPDX-License-Identifier: GPL-3.0-or-later
// A reply is used only when it answers the request: one malformed reply per
// check, each reported as 21 (19 for a wrong checksum) with the outputs as
// the caller set them, and no further request sent.
#include <gtest/gtest.h>

#include <algorithm>

#include "dcon_calls.h"
#include "library_session.h"

using namespace dcontest;
using testsupport::LibrarySession;

namespace {

struct Case {
    const char* check;
    Operation op;
    Bytes reply; // as the module sends it, without checksum
    // With a checksum: a reply whose first CR comes early is cut there, and
    // the cut fails its checksum first.
    int32_t checksummed = MODPROTO_MODULE_ERROR;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.check << ": " << c.op.name << " on " << testsupport::hex(c.reply);
}

std::vector<Case> malformedReplies() {
    return {
        // The final CR.
        {"no CR", readModuleStatus(), "!0104"},
        {"a lone verdict", tadcReadAnalog(0, 3), ">"},
        {"no CR", readModuleName(), "!01OPXDISP"},
        // A CR inside ends the reply early; what follows is not taken.
        {"CR inside", readModuleStatus(), "!01\r04\r", MODPROTO_BAD_CHECKSUM},
        {"CR inside", readModuleName(), "!0\r1OPXDISP\r", MODPROTO_BAD_CHECKSUM},
        // The verdict.
        {"refusal", readModuleName(), dcon("?01")},
        {"refusal", readModuleSerialNum(), dcon("?01")},
        {"refusal", hmiClearLcd(), dcon("?01")},
        {"wrong verdict", readModuleStatus(), dcon("#0104")},
        {"wrong verdict", resetModuleStatus(), dcon("*01")},
        {"wrong verdict", tadcReadAnalog(3, 3), dcon("!+0100")},
        {"wrong verdict", hmiSetDO(1, 0), dcon("X")},
        // "!" to an output command: the host watchdog has expired, the
        // outputs stay at their safe values.
        {"outputs not set", hmiSetDO(1, 0), dcon("!")},
        {"outputs not set", dioSetDO(0x01, 0x80, 0xA5, 0x05), dcon("!")},
        {"confirmation not \"!\"", hmiChangeAddrBaud(5, 19200, 0), dcon(">05")},
        {"garbage, not a refusal", dioRetDIDOCfg(), dcon("X01")},
        {"another module's refusal", dioRetDIDOCfg(), dcon("?02")},
        // The address the reply repeats.
        {"another module's address", readModuleName(0x56), dcon("!DAOPXDISP")},
        {"another module's address", readWDTValue(), dcon("!DA196")},
        {"another module's address", hmiReadKbd(0), dcon("!021070C")},
        {"another module's address", adcGetIntellect(2), dcon("!025+03002A311")},
        {"another module's address", resetModuleStatus(), dcon("!10")},
        {"the old address, not the new", hmiChangeAddrBaud(5, 19200, 0), dcon("!01")},
        {"lower-case address", readModuleName(0x0A), dcon("!0aOPX")},
        // The digits of every numeric field.
        {"hex field not hex", dioReadDI(), dcon(">9MF1B802")},
        {"hex field not hex", hmiReadDI(), dcon(">G5")},
        {"hex field lower-case", readWDTValue(), dcon("!0119f")},
        {"baud code not hex", readConfig(), dcon("!01HM0G40")},
        {"flag not 0 or 1", readWDTValue(), dcon("!01796")},
        {"key count not hex", hmiReadKbd(0), dcon("!01X070C")},
        {"key code not hex", hmiReadKbd(1), dcon("!012070Z")},
        {"fewer key codes than counted", hmiReadKbd(0), dcon("!01307")},
        {"value digit not decimal", tadcReadAnalog(3, 3), dcon(">+01A0")},
        {"value sign missing", tadcReadAnalog(3, 3), dcon(">00100")},
        {"undelivered value not decimal", tadcReadAnalog(1, 2), dcon(">+01A0+0100+0200")},
        {"port not A or B", adcGetIntellect(2), dcon("!015+03002C311")},
        {"sample flag not 0 or 1", hmiReadSynchroniseSample(), dcon("!23C")},
        {"configuration not hex", dioRetDIDOCfg(), dcon("!01FF00F0G7")},
    };
}

class DconReplyCheck : public testing::TestWithParam<std::tuple<Case, uint8_t>> {};

TEST_P(DconReplyCheck, AMalformedReplyIsNotData) {
    const auto& [c, crc] = GetParam();
    LibrarySession s(1);
    s.peer().answerNextRequest(crc ? withChecksum(c.reply) : c.reply);
    int32_t result = -100;
    EXPECT_EQ(c.op.call(s.handle(), crc, &result), c.op.afterFailure);
    EXPECT_EQ(result, crc ? c.checksummed : MODPROTO_MODULE_ERROR);
    const Bytes sent = s.peer().receive(50);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\r'), 1) << "one request only";
}

INSTANTIATE_TEST_SUITE_P(Dcon, DconReplyCheck,
                         testing::Combine(testing::ValuesIn(malformedReplies()),
                                          testing::Values<uint8_t>(0, 1)),
                         [](const auto& info) {
                             return std::get<0>(info.param).op.name + "_" +
                                    std::to_string(info.index);
                         });

TEST(DconReplyCheck, AWrongChecksumIsNineteenAndNotData) {
    LibrarySession s(1);
    // "!0104" sums to 0xE6.
    s.peer().answerNextRequest(dcon("!0104E7"));
    int32_t result = -100;
    EXPECT_EQ(readModuleStatus().call(s.handle(), 1, &result), "");
    EXPECT_EQ(result, MODPROTO_BAD_CHECKSUM);
}

} // namespace
