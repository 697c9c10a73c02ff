// Every DCON operation on the wire: the exact request, with and without the
// checksum, and what it makes of the module's reply.
#include <gtest/gtest.h>

#include "dcon_calls.h"
#include "library_session.h"

using namespace dcontest;
using testsupport::LibrarySession;

namespace {

struct Case {
    Operation op;
    Bytes request; // as sent without the checksum
    Bytes reply;   // as the module sends it without the checksum; empty: none
    int32_t result;
    std::string outputs;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.op.name << " reply " << testsupport::hex(c.reply);
}

const Bytes kOk = dcon("!01");
const Bytes kRefused = dcon("?01");

std::vector<Case> generalCases() {
    return {
        {readModuleName(), dcon("$01M"), dcon("!01XY"), 0, "text=XY"},
        {readModuleName(255), dcon("$FFM"), dcon("!FFOPXDISP"), 0, "text=OPXDISP"},
        {readModuleName(10), dcon("$0AM"), dcon("!0A7024"), 0, "text=7024"},
        // The verdict is not examined: "?" with no text copies nothing, reports 0.
        {readModuleName(), dcon("$01M"), kRefused, 0, ""},
        {readModuleName(), dcon("$01M"), dcon("!0"), 0, ""},
        {readModuleName(), dcon("$01M"), "!01QLEX-ADC", 0, "text=QLEX-AD"}, // last byte is not text
        {readModuleName(), dcon("$01M"), dcon("!01" + std::string(40, 'N')), 0,
         "text=" + std::string(30, 'N')},
        {readModuleFirmVer(), dcon("$01F"), dcon("!01A2.10"), 0, "text=A2.10"},
        {readModuleSerialNum(), dcon("$01S"), dcon("!0100012345"), 0, "text=00012345"},

        {readConfig(), dcon("$012"), dcon("!01HM0640"), 0,
         "addr=1 type1=H type2=M baud=9600 checksum=1"},
        {readConfig(), dcon("$012"), dcon("!2AHM0A00"), 0,
         "addr=42 type1=H type2=M baud=115200 checksum=0"},
        {readConfig(), dcon("$012"), dcon("!01HM0B00"), 0, "addr=1 type1=H type2=M checksum=0"},
        {readConfig(), dcon("$012"), "!01HM064", 0, "addr=1 type1=H type2=M baud=9600 checksum=1"},
        {readConfig(), dcon("$012"), "!01HM06", 21, ""},

        {readModuleStatus(), dcon("~010"), dcon("!0104"), 0, "expired=1"},
        {readModuleStatus(), dcon("~010"), dcon("!0100"), 0, "expired=0"},
        {readModuleStatus(), dcon("~010"), dcon("!0140"), 0, "expired=0"},
        {readModuleStatus(), dcon("~010"), "!010", 21, ""},
        {resetModuleStatus(), dcon("~011"), kOk, 0, ""},
        {readWDTValue(), dcon("~012"), dcon("!01196"), 0, "value=150 enabled=1"},
        {readWDTValue(), dcon("~012"), dcon("!010FF"), 0, "value=255 enabled=0"},
        {readWDTValue(), dcon("~012"), "!0119", 21, ""},
        {setWDTValue(30, 1), dcon("~01311E"), kOk, 0, ""},
        {setWDTValue(255, 0), dcon("~0130FF"), kOk, 0, ""},
        {setSafePupValue(1), dcon("~015P"), kOk, 0, ""},
        {setSafePupValue(2), dcon("~015P"), kOk, 0, ""},
        {setSafePupValue(0), dcon("~015S"), kOk, 0, ""},
        {synchroniseSample(), dcon("#**"), "", 0, ""},
        {hostOK(), dcon("~**"), "", 0, ""},
        // Always the whole 20-byte buffer, zero bytes included.
        {setModuleName("OPX"), dcon("$01OOPX" + std::string(17, '\0')), kOk, 0, ""},
        {setModuleName("ABCDEFGHIJKLMNOPQRST"), dcon("$01OABCDEFGHIJKLMNOPQRST"), kOk, 0, ""},
    };
}

std::vector<Case> panelCases() {
    const std::array<uint8_t, 40> row0Lit = {1, 1, 1, 1, 1};
    // Row 0 dots 0 and 2, row 1 dot 4, row 7 dot 4; any non-zero byte is lit.
    const std::array<uint8_t, 40> mixed = [] {
        std::array<uint8_t, 40> dots{};
        dots[0] = 1, dots[2] = 2, dots[9] = 9, dots[39] = 1;
        return dots;
    }();
    return {
        {hmiWriteLcd(5, 2, "ABC"), dcon("$01T205ABC"), kOk, 0, ""},
        {hmiWriteLcd(39, 3, ""), dcon("$01T339"), kOk, 0, ""},
        {hmiWriteLcd(0, 0, "1234567890123456789012345"), dcon("$01T00012345678901234567890"), kOk,
         0, ""},
        {hmiSetCursorPos(19, 3), dcon("$01P319"), kOk, 0, ""},
        {hmiSetCursorPos(7, 0), dcon("$01P007"), kOk, 0, ""},
        {hmiClearLcd(), dcon("$01T"), kOk, 0, ""},
        {hmiClearLcd(), dcon("$01T"), kRefused, 0, ""}, // the reply is not examined
        {hmiSetActiveCodepage(1), dcon("$01CP1"), kOk, 0, ""},
        {hmiSetActiveCodepage(0), dcon("$01CP0"), kOk, 0, ""},
        {hmiReplaseOneUkrChar(7, 0xAF), dcon("$01L7\xAF"), kOk, 0, ""},
        {hmiReplaseAllUkrChar(nullptr), dcon("$01L\xAA\xBA\xAF\xBF"), kOk, 0, ""},
        {hmiReplaseAllUkrChar("WXYZ!"), dcon("$01LWXYZ"), kOk, 0, ""},
        {hmiSetCharPattern(3, '0', row0Lit), dcon("$01G301F" + std::string(14, '0')), kOk, 0, ""},
        {hmiSetCharPattern(0, 0xC0, mixed),
         dcon("$01G0\xC0"
              "1401000000000001"),
         kOk, 0, ""},
        {hmiDisplayMode(0, 1, 1, 0), dcon("$01S6"), kOk, 0, ""},
        {hmiDisplayMode(1, 1, 1, 1), dcon("$01SF"), kOk, 0, ""},
        {hmiBackLight(15), dcon("$01IF"), kOk, 0, ""},

        {hmiReadKbd(0), dcon("$01K"), dcon("!012070C"), 0, "count=2 codes=07 0C"},
        {hmiReadKbd(1), dcon("$01K"), dcon("!012070C"), 0, "count=2 codes=21 26"},
        {hmiReadKbd(0), dcon("$01K"), dcon("!010"), 0, "count=0"},
        {hmiReadKbd(1), dcon("$01K"), dcon("!010"), 0, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), dcon("!01F" + std::string(30, '1')), 0,
         "count=15 codes=11 11 11 11 11 11 11 11 11 11 11 11 11 11 11"},
        // Translation stops at a zero code; a key above 30 becomes 0.
        {hmiReadKbd(1), dcon("$01K"), dcon("!0140700011E"), 0, "count=4 codes=21 00 01 1E"},
        {hmiReadKbd(1), dcon("$01K"), dcon("!013201E01"), 0, "count=3 codes=00 56 11"},
        // The count is one hexadecimal digit, and its codes must all be there.
        {hmiReadKbd(0), dcon("$01K"), dcon("!01-0102"), 21, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), dcon("!01a0102"), 21, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), "!012070", 21, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), "!01", 21, "count=0"},

        {hmiSetDO(0x5A, 1), dcon("#01005A"), kOk, 0, ""},
        {hmiReadDI(), dcon("@01"), dcon("!A5"), 0, "bits=165"},
        {hmiReadDI(), dcon("@01"), "!A", 21, ""},
        {hmiChangeAddrBaud(5, 19200, 1), dcon("%01050Z0740"), dcon("!05"), -2, ""},
        {hmiChangeAddrBaud(0x0A, 115200, 0), dcon("%010A0Z0A00"), dcon("!0A"), -2, ""},
        {hmiChangeAddrBaud(0, 300, 0), dcon("%01000Z0100"), dcon("!00"), -2, ""},
        {hmiReadSynchroniseSample(), dcon("$014"), dcon("!13C"), 0, "new=1 bits=60"},
        {hmiReadSynchroniseSample(), dcon("$014"), dcon("!03C"), 0, "new=0 bits=60"},
        {hmiReadSynchroniseSample(), dcon("$014"), "!13", 21, ""},
        {hmiReadConfig(), dcon("$012"), dcon("!05HM0A40"), 0, "addr=5 baud=115200 checksum=1"},
        {hmiReadConfig(), dcon("$012"), dcon("!05HM0000"), 0, "addr=5 checksum=0"},
        {hmiReadConfig(), dcon("$012"), "!05HM0A4", 0, "addr=5 baud=115200 checksum=1"},
        {hmiReadConfig(), dcon("$012"), "!05HM0A", 21, ""},
        {hmiBackLightMode(1), dcon("$01ISE"), kOk, 0, ""},
        {hmiBackLightMode(0), dcon("$01ISN"), kOk, 0, ""},
        {hmiKbdBeep(9), dcon("$01BKE"), kOk, 0, ""},
        {hmiKbdBeep(0), dcon("$01BKD"), kOk, 0, ""},
        {hmiBeep(1000), dcon("$01BT03E8"), kOk, 0, ""},
        {hmiBeep(70000), dcon("$01BT1170"), kOk, 0, ""},
        {hmiBeep(0), dcon("$01BT0000"), kOk, 0, ""},
        {hmiBeep(-1), dcon("$01BTFFFF"), kOk, 0, ""},
        {hmiSetKBBufSize(1), dcon("$01KL1"), kOk, 0, ""},
        {hmiSetKBBufSize(0), dcon("$01KL0"), kOk, 0, ""},
        {hmiSetUserLed(1), dcon("$01Z1"), kOk, 0, ""},
        {hmiSetUserLed(0), dcon("$01Z0"), kOk, 0, ""},
    };
}

std::vector<Case> analogAndDiscreteCases() {
    const Bytes fiveChannels = dcon(">+0000+0001-0002+0003+0004");
    return {
        {tadcReadAnalog(3, 3), dcon("#023"), dcon(">+0100"), 0, "count=1 values=100"},
        {tadcReadAnalog(15, 15), dcon("#02F"), dcon(">-8192"), 0, "count=1 values=-8192"},
        {tadcReadAnalog(0, 7), dcon("#02"), dcon(">+0100-0200"), 0, "count=2 values=100,-200"},
        {tadcReadAnalog(0, 3), dcon("#02"), dcon(">+0100-0200"), 0, "count=2 values=100,-200"},
        {tadcReadAnalog(0, 1), dcon("#02"), fiveChannels, 0, "count=2 values=0,1"},
        // A range reply lists channels from 0: the range's own channels are picked.
        {tadcReadAnalog(2, 3), dcon("#02"), fiveChannels, 0, "count=2 values=-2,3"},
        {tadcReadAnalog(3, 9), dcon("#02"), fiveChannels, 0, "count=2 values=3,4"},
        {tadcReadAnalog(5, 9), dcon("#02"), fiveChannels, 0, "count=0"},
        {tadcReadAnalog(0, 16), dcon("#02"), dcon(">" + std::string(17 * 5, '9')), 0,
         "count=17 values=9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,"
         "9999,9999,9999,9999"},
        {tadcReadAnalog(0, 3), dcon("#02"), dcon(">"), 0, "count=0"},
        {tadcReadAnalog(0, 3), dcon("#02"), ">", 0, "count=0"},
        {tadcReadAnalog(0, 3), dcon("#02"), ">+0100-02", 0, "count=1 values=100"},
        {tadcReadAnalog(3, 3), dcon("#023"), dcon(">+01A0"), 21, ""},
        // A bad value stops the read: the ones before it stay, the count is not written.
        {tadcReadAnalog(0, 2), dcon("#02"), dcon(">+0100+01A0+0300"), 21, "values=100"},
        {tadcReadAnalog(1, 3), dcon("#02"), dcon(">+01A0+0100+0200"), 0, "count=2 values=100,200"},
        {tadcReadAnalog(0, 0), dcon("#020"), dcon("!+0100"), 21, ""},

        {adcSetIntellect(2, 5, -300, 1, 1, 7, 1), dcon("$01IS25-03001B71"), kOk, 0, ""},
        {adcSetIntellect(15, 15, 8192, 3, 0, 0, 0), dcon("$01ISFF+81923A00"), kOk, 0, ""},
        {adcSetIntellect(0, 0, -8192, 0, 0, 0, 5), dcon("$01IS00-81920A01"), kOk, 0, ""},
        {adcSetIntellect(0, 0, 0, 0, 0, 0, 0), dcon("$01IS00+00000A00"), kOk, 0, ""},
        {adcEnableIntellect(1, 0), dcon("$01IE1"), kOk, 0, ""},
        {adcEnableIntellect(4, 7), dcon("$01IE3"), kOk, 0, ""},
        {adcEnableIntellect(0, 1), dcon("$01IE2"), kOk, 0, ""},
        {adcClearAllIntellect(), dcon("$01IC"), kOk, 0, ""},
        {adcIntellectUstavkaEnable(15, 3), dcon("$01IUF1"), kOk, 0, ""},
        {adcIntellectUstavkaEnable(0, 0), dcon("$01IU00"), kOk, 0, ""},

        {adcGetIntellect(2), dcon("$01IL2"), dcon("!010"), 0, "short=1"},
        {adcGetIntellect(2), dcon("$01IL2"), dcon("!015+03002A311"), 0,
         "short=0 channel=5 threshold=300 mode=2 port=0 bit=3 action=1 enabled=1"},
        {adcGetIntellect(15), dcon("$01ILF"), dcon("!01F-81921B700"), 0,
         "short=0 channel=15 threshold=-8192 mode=1 port=1 bit=7 action=0 enabled=0"},
        // "?" hands back the reply's fourth character as the setpoint number.
        {adcGetIntellect(2), dcon("$01IL2"), kRefused, 21, "setpoint=255"},
        {adcGetIntellect(2), dcon("$01IL2"), dcon("?017"), 21, "setpoint=7"},
        {adcGetIntellect(2), dcon("$01IL2"), "?01", 21, ""},
        // A bad threshold: the channel is already written.
        {adcGetIntellect(2), dcon("$01IL2"), dcon("!015+03A02A311"), 21, "short=0 channel=5"},
        {adcGetIntellect(2), dcon("$01IL2"), "!015+03002A31", 21, "short=0"},
        {adcGetIntellect(2), dcon("$01IL2"), "!010", 21, "short=0"},
        {adcChangeAddrBaud(5, 19200, 1), dcon("%0105000740"), dcon("!05"), 0, ""},
        {adcChangeAddrBaud(0xFF, 4800, 0), dcon("%01FF000500"), dcon("!FF"), 0, ""},

        {dioSetDO(0xFF, 0x00, 0x12, 0xFF), dcon("@01FF001207"), dcon(">"), 0, "out=FF 00 12 07"},
        {dioSetDO(0x01, 0x80, 0xA5, 0x05), dcon("@010180A505"), dcon(">"), 0, "out=01 80 A5 05"},
        {dioReadDI(), dcon("@01"), dcon("!0123A5FF"), 0, "bytes=01 23 A5 FF"},
        {dioReadDI(), dcon("@01"), "!0123A5F", 21, ""},
        {dioRetDIDOCfg(), dcon("$01DC"), dcon("!01FF00F007"), 0, "bytes=FF 00 F0 07"},
        {dioRetDIDOCfg(), dcon("$01DC"), "!01FF00F0", 21, ""},
    };
}

class DconOperation : public testing::TestWithParam<std::tuple<Case, uint8_t>> {};

TEST_P(DconOperation, SendsItsRequestAndDecodesTheReply) {
    const auto& [c, crc] = GetParam();
    LibrarySession s(1);
    if (!c.reply.empty()) s.peer().answerNextRequest(crc ? withChecksum(c.reply) : c.reply);
    int32_t result = -100;
    const std::string outputs = c.op.call(s.handle(), crc, &result);
    EXPECT_EQ(s.peer().receive(50), crc ? withChecksum(c.request) : c.request);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(outputs, c.outputs);
}

std::string caseName(const testing::TestParamInfo<DconOperation::ParamType>& info) {
    return std::get<0>(info.param).op.name + "_" + std::to_string(info.index) +
           (std::get<1>(info.param) ? "_checksum" : "");
}

INSTANTIATE_TEST_SUITE_P(General, DconOperation,
                         testing::Combine(testing::ValuesIn(generalCases()),
                                          testing::Values<uint8_t>(0, 1)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Panel, DconOperation,
                         testing::Combine(testing::ValuesIn(panelCases()),
                                          testing::Values<uint8_t>(0, 1)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(AnalogAndDiscrete, DconOperation,
                         testing::Combine(testing::ValuesIn(analogAndDiscreteCases()),
                                          testing::Values<uint8_t>(0, 1)),
                         caseName);

} // namespace
