// SPDX-License-Identifier: GPL-3.0-or-later
// Every DCON operation on the wire: the exact request, with and without the
// checksum, and what it makes of the module's reply.
#include <gtest/gtest.h>

#include "dcon_calls.h"
#include "library_session.h"

using namespace dcontest;
using testsupport::LibrarySession;

namespace {

// One wire exchange: the operation with its arguments, the exact request it must send, the reply
// queued for it, and what it must make of that reply. Both forms are run, with the checksum added
// to request and reply when checksum mode is on.
struct Case {
    Operation op;
    Bytes request; // as sent without the checksum
    Bytes reply;   // as the module sends it without the checksum; empty: none
    int32_t result;
    // The outputs as the Operation's call renders them, compared as one string; a field missing
    // from it was not written, as happens with baud for an unknown baud code.
    std::string outputs;
};

// Prints the reply in hex so that control bytes and high bytes stay readable in a failing case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.op.name << " reply " << testsupport::hex(c.reply);
}

// The plain acknowledgement from module 1, the address the helpers use unless given another;
// kRefused is that module's refusal.
const Bytes kOk = dcon("!01");
const Bytes kRefused = dcon("?01");

// Addresses go out as two upper-case hex digits, so 255 is FF and 10 is 0A. Text replies are
// copied as sent but cut to 30 characters, and an empty one writes nothing. In a configuration
// reply the two digits after the type letters are the baud code (06 is 9600, 0A is 115200, and 0B
// leaves baud unwritten), and the next two give checksum=1 for 40 and checksum=0 for 00.
std::vector<Case> generalCases() {
    // Status byte 04 reports expired=1 and 40 reports 0. The watchdog reply is a flag digit and
    // then a hex byte, so 196 gives enabled=1 and value 0x96=150; setWDTValue(30, 1) sends the
    // same shape, 1 then 1E. setSafePupValue sends P for any non-zero value and S for 0. The two
    // starred requests get no answer and still report MODPROTO_OK. Replies written as plain
    // strings lack the final CR that dcon() adds and count as module errors.
    return {
        {readModuleName(), dcon("$01M"), dcon("!01XY"), MODPROTO_OK, "text=XY"},
        {readModuleName(255), dcon("$FFM"), dcon("!FFOPXDISP"), MODPROTO_OK, "text=OPXDISP"},
        {readModuleName(10), dcon("$0AM"), dcon("!0A7024"), MODPROTO_OK, "text=7024"},
        {readModuleName(), dcon("$01M"), dcon("!01"), MODPROTO_OK, ""},
        {readModuleName(), dcon("$01M"), dcon("!01" + std::string(40, 'N')), MODPROTO_OK,
         "text=" + std::string(30, 'N')},
        {readModuleFirmVer(), dcon("$01F"), dcon("!01A2.10"), MODPROTO_OK, "text=A2.10"},
        {readModuleSerialNum(), dcon("$01S"), dcon("!0100012345"), MODPROTO_OK, "text=00012345"},

        {readConfig(), dcon("$012"), dcon("!01HM0640"), MODPROTO_OK,
         "addr=1 type1=H type2=M baud=9600 checksum=1"},
        {readConfig(), dcon("$012"), dcon("!2AHM0A00"), MODPROTO_OK,
         "addr=42 type1=H type2=M baud=115200 checksum=0"},
        {readConfig(), dcon("$012"), dcon("!01HM0B00"), MODPROTO_OK,
         "addr=1 type1=H type2=M checksum=0"},
        {readConfig(), dcon("$012"), "!01HM06", MODPROTO_MODULE_ERROR, ""},

        {readModuleStatus(), dcon("~010"), dcon("!0104"), MODPROTO_OK, "expired=1"},
        {readModuleStatus(), dcon("~010"), dcon("!0100"), MODPROTO_OK, "expired=0"},
        {readModuleStatus(), dcon("~010"), dcon("!0140"), MODPROTO_OK, "expired=0"},
        {readModuleStatus(), dcon("~010"), "!010", MODPROTO_MODULE_ERROR, ""},
        {resetModuleStatus(), dcon("~011"), kOk, MODPROTO_OK, ""},
        {readWDTValue(), dcon("~012"), dcon("!01196"), MODPROTO_OK, "value=150 enabled=1"},
        {readWDTValue(), dcon("~012"), dcon("!010FF"), MODPROTO_OK, "value=255 enabled=0"},
        {readWDTValue(), dcon("~012"), "!0119", MODPROTO_MODULE_ERROR, ""},
        {setWDTValue(30, 1), dcon("~01311E"), kOk, MODPROTO_OK, ""},
        {setWDTValue(255, 0), dcon("~0130FF"), kOk, MODPROTO_OK, ""},
        {setSafePupValue(1), dcon("~015P"), kOk, MODPROTO_OK, ""},
        {setSafePupValue(2), dcon("~015P"), kOk, MODPROTO_OK, ""},
        {setSafePupValue(0), dcon("~015S"), kOk, MODPROTO_OK, ""},
        {synchroniseSample(), dcon("#**"), "", MODPROTO_OK, ""},
        {hostOK(), dcon("~**"), "", MODPROTO_OK, ""},
        // Always the whole 20-byte buffer, zero bytes included.
        {setModuleName("OPX"), dcon("$01OOPX" + std::string(17, '\0')), kOk, MODPROTO_OK, ""},
        {setModuleName("ABCDEFGHIJKLMNOPQRST"), dcon("$01OABCDEFGHIJKLMNOPQRST"), kOk, MODPROTO_OK,
         ""},
    };
}

// Text goes out as a row digit, a two-digit decimal column and at most 20 characters, so 25
// characters become 20 and column 39 on row 3 becomes 339. The cursor is sent row first.
// ReplaseOneUkrChar sends the slot digit and the raw byte; ReplaseAllUkrChar sends the first four
// bytes given, or the four default bytes for nullptr.
std::vector<Case> panelCases() {
    // Dots 0 to 4 of row 0 are lit and the other rows are dark, so row 0 encodes as 1F and the
    // seven others as 00.
    const std::array<uint8_t, 40> row0Lit = {1, 1, 1, 1, 1};
    // Row 0 dots 0 and 2, row 1 dot 4, row 7 dot 4; any non-zero byte is lit.
    const std::array<uint8_t, 40> mixed = [] {
        std::array<uint8_t, 40> dots{};
        // Each row of five dots becomes one byte in two hex digits, with dot d giving bit 4-d. Row
        // 0 with dots 0 and 2 is 0x10+0x04=14; row 1 dot 4 (index 9) and row 7 dot 4 (index 39)
        // are each 01.
        dots[0] = 1, dots[2] = 2, dots[9] = 9, dots[39] = 1;
        return dots;
    }();
    // Display mode packs four flags into one hex digit, the first as bit 3: (0,1,1,0) is 6 and
    // (1,1,1,1) is F. Baud codes 01, 05, 06, 07 and 0A stand for 300, 4800, 9600, 19200 and
    // 115200, and a panel address change returns MODPROTO_RESTART_NEEDED when the new address
    // answers. hmiBeep sends the low 16 bits of its value: 1000 is 03E8, 70000 is 1170 and -1 is
    // FFFF.
    return {
        {hmiWriteLcd(5, 2, "ABC"), dcon("$01T205ABC"), kOk, MODPROTO_OK, ""},
        {hmiWriteLcd(39, 3, ""), dcon("$01T339"), kOk, MODPROTO_OK, ""},
        {hmiWriteLcd(0, 0, "1234567890123456789012345"), dcon("$01T00012345678901234567890"), kOk,
         MODPROTO_OK, ""},
        {hmiSetCursorPos(19, 3), dcon("$01P319"), kOk, MODPROTO_OK, ""},
        {hmiSetCursorPos(7, 0), dcon("$01P007"), kOk, MODPROTO_OK, ""},
        {hmiClearLcd(), dcon("$01T"), kOk, MODPROTO_OK, ""},
        {hmiSetActiveCodepage(1), dcon("$01CP1"), kOk, MODPROTO_OK, ""},
        {hmiSetActiveCodepage(0), dcon("$01CP0"), kOk, MODPROTO_OK, ""},
        {hmiReplaseOneUkrChar(7, 0xAF), dcon("$01L7\xAF"), kOk, MODPROTO_OK, ""},
        {hmiReplaseAllUkrChar(nullptr), dcon("$01L\xAA\xBA\xAF\xBF"), kOk, MODPROTO_OK, ""},
        {hmiReplaseAllUkrChar("WXYZ!"), dcon("$01LWXYZ"), kOk, MODPROTO_OK, ""},
        {hmiSetCharPattern(3, '0', row0Lit), dcon("$01G301F" + std::string(14, '0')), kOk,
         MODPROTO_OK, ""},
        {hmiSetCharPattern(0, 0xC0, mixed),
         dcon("$01G0\xC0"
              "1401000000000001"),
         kOk, MODPROTO_OK, ""},
        {hmiDisplayMode(0, 1, 1, 0), dcon("$01S6"), kOk, MODPROTO_OK, ""},
        {hmiDisplayMode(1, 1, 1, 1), dcon("$01SF"), kOk, MODPROTO_OK, ""},
        {hmiBackLight(15), dcon("$01IF"), kOk, MODPROTO_OK, ""},

        {hmiReadKbd(0), dcon("$01K"), dcon("!012070C"), MODPROTO_OK, "count=2 codes=07 0C"},
        {hmiReadKbd(1), dcon("$01K"), dcon("!012070C"), MODPROTO_OK, "count=2 codes=21 26"},
        {hmiReadKbd(0), dcon("$01K"), dcon("!010"), MODPROTO_OK, "count=0"},
        {hmiReadKbd(1), dcon("$01K"), dcon("!010"), MODPROTO_OK, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), dcon("!01F" + std::string(30, '1')), MODPROTO_OK,
         "count=15 codes=11 11 11 11 11 11 11 11 11 11 11 11 11 11 11"},
        // Translation stops at a zero code; a key above 30 becomes 0.
        {hmiReadKbd(1), dcon("$01K"), dcon("!0140700011E"), MODPROTO_OK,
         "count=4 codes=21 00 01 1E"},
        {hmiReadKbd(1), dcon("$01K"), dcon("!013201E01"), MODPROTO_OK, "count=3 codes=00 56 11"},
        // The count is one hexadecimal digit, and its codes must all be there.
        {hmiReadKbd(0), dcon("$01K"), dcon("!01-0102"), MODPROTO_MODULE_ERROR, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), dcon("!01a0102"), MODPROTO_MODULE_ERROR, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), "!012070", MODPROTO_MODULE_ERROR, "count=0"},
        {hmiReadKbd(0), dcon("$01K"), "!01", MODPROTO_MODULE_ERROR, "count=0"},

        {hmiSetDO(0x5A, 1), dcon("#01005A"), dcon(">"), MODPROTO_OK, ""},
        {hmiReadDI(), dcon("@01"), dcon("!A5"), MODPROTO_OK, "bits=165"},
        {hmiReadDI(), dcon("@01"), "!A", MODPROTO_MODULE_ERROR, ""},
        {hmiChangeAddrBaud(5, 19200, 1), dcon("%01050Z0740"), dcon("!05"), MODPROTO_RESTART_NEEDED,
         ""},
        {hmiChangeAddrBaud(0x0A, 115200, 0), dcon("%010A0Z0A00"), dcon("!0A"),
         MODPROTO_RESTART_NEEDED, ""},
        {hmiChangeAddrBaud(0, 300, 0), dcon("%01000Z0100"), dcon("!00"), MODPROTO_RESTART_NEEDED,
         ""},
        {hmiReadSynchroniseSample(), dcon("$014"), dcon("!13C"), MODPROTO_OK, "new=1 bits=60"},
        {hmiReadSynchroniseSample(), dcon("$014"), dcon("!03C"), MODPROTO_OK, "new=0 bits=60"},
        {hmiReadSynchroniseSample(), dcon("$014"), "!13", MODPROTO_MODULE_ERROR, ""},
        {hmiReadConfig(), dcon("$012"), dcon("!05HM0A40"), MODPROTO_OK,
         "addr=5 baud=115200 checksum=1"},
        {hmiReadConfig(), dcon("$012"), dcon("!05HM0000"), MODPROTO_OK, "addr=5 checksum=0"},
        {hmiReadConfig(), dcon("$012"), "!05HM0A", MODPROTO_MODULE_ERROR, ""},
        {hmiBackLightMode(1), dcon("$01ISE"), kOk, MODPROTO_OK, ""},
        {hmiBackLightMode(0), dcon("$01ISN"), kOk, MODPROTO_OK, ""},
        {hmiKbdBeep(9), dcon("$01BKE"), kOk, MODPROTO_OK, ""},
        {hmiKbdBeep(0), dcon("$01BKD"), kOk, MODPROTO_OK, ""},
        {hmiBeep(1000), dcon("$01BT03E8"), kOk, MODPROTO_OK, ""},
        {hmiBeep(70000), dcon("$01BT1170"), kOk, MODPROTO_OK, ""},
        {hmiBeep(0), dcon("$01BT0000"), kOk, MODPROTO_OK, ""},
        {hmiBeep(-1), dcon("$01BTFFFF"), kOk, MODPROTO_OK, ""},
        {hmiSetKBBufSize(1), dcon("$01KL1"), kOk, MODPROTO_OK, ""},
        {hmiSetKBBufSize(0), dcon("$01KL0"), kOk, MODPROTO_OK, ""},
        {hmiSetUserLed(1), dcon("$01Z1"), kOk, MODPROTO_OK, ""},
        {hmiSetUserLed(0), dcon("$01Z0"), kOk, MODPROTO_OK, ""},
    };
}

// A single channel is asked for with one hex digit after address 02, so 3 is #023 and 15 is #02F.
// Any range sends #02 and takes channels first..last from a reply that lists channel 0 onward.
// count is the number of values delivered, not the size of the range: 0..7 with two values gives
// 2, 5..9 against five values gives 0, and a value cut short at the end is dropped without error.
std::vector<Case> analogAndDiscreteCases() {
    // Channels 0 to 4 carry 0, 1, -2, 3 and 4, so each result shows which values were picked.
    const Bytes fiveChannels = dcon(">+0000+0001-0002+0003+0004");
    // A setpoint goes out as setpoint and channel hex digits, a signed four-digit threshold, mode,
    // port A or B, bit, and a flag that any non-zero value turns into 1; (2,5,-300,1,1,7,1) is 25
    // -0300 1 B 7 1. EnableIntellect sends 1 for a non-zero first flag plus 2 for a non-zero
    // second, so (4,7) is 3. An ADC address change sends 00 where the panel sends 0Z, and it
    // returns MODPROTO_OK. dioSetDO masks its fourth byte to three bits, so FF goes out as 07.
    return {
        {tadcReadAnalog(3, 3), dcon("#023"), dcon(">+0100"), MODPROTO_OK, "count=1 values=100"},
        {tadcReadAnalog(15, 15), dcon("#02F"), dcon(">-8192"), MODPROTO_OK, "count=1 values=-8192"},
        {tadcReadAnalog(0, 7), dcon("#02"), dcon(">+0100-0200"), MODPROTO_OK,
         "count=2 values=100,-200"},
        {tadcReadAnalog(0, 3), dcon("#02"), dcon(">+0100-0200"), MODPROTO_OK,
         "count=2 values=100,-200"},
        {tadcReadAnalog(0, 1), dcon("#02"), fiveChannels, MODPROTO_OK, "count=2 values=0,1"},
        // A range reply lists channels from 0: the range's own channels are picked.
        {tadcReadAnalog(2, 3), dcon("#02"), fiveChannels, MODPROTO_OK, "count=2 values=-2,3"},
        {tadcReadAnalog(3, 9), dcon("#02"), fiveChannels, MODPROTO_OK, "count=2 values=3,4"},
        {tadcReadAnalog(5, 9), dcon("#02"), fiveChannels, MODPROTO_OK, "count=0"},
        {tadcReadAnalog(0, 16), dcon("#02"), dcon(">" + repeated("+9999", 17)), MODPROTO_OK,
         "count=17 values=9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,9999,"
         "9999,9999,9999,9999"},
        {tadcReadAnalog(0, 3), dcon("#02"), dcon(">"), MODPROTO_OK, "count=0"},
        {tadcReadAnalog(0, 3), dcon("#02"), dcon(">+0100-02"), MODPROTO_OK, "count=1 values=100"},
        {tadcReadAnalog(3, 3), dcon("#023"), dcon(">+01A0"), MODPROTO_MODULE_ERROR, ""},
        // A bad value stops the read: the ones before it stay, the count is not written.
        {tadcReadAnalog(0, 2), dcon("#02"), dcon(">+0100+01A0+0300"), MODPROTO_MODULE_ERROR,
         "values=100"},
        {tadcReadAnalog(0, 0), dcon("#020"), dcon("!+0100"), MODPROTO_MODULE_ERROR, ""},

        {adcSetIntellect(2, 5, -300, 1, 1, 7, 1), dcon("$01IS25-03001B71"), kOk, MODPROTO_OK, ""},
        {adcSetIntellect(15, 15, 8192, 3, 0, 0, 0), dcon("$01ISFF+81923A00"), kOk, MODPROTO_OK, ""},
        {adcSetIntellect(0, 0, -8192, 0, 0, 0, 5), dcon("$01IS00-81920A01"), kOk, MODPROTO_OK, ""},
        {adcSetIntellect(0, 0, 0, 0, 0, 0, 0), dcon("$01IS00+00000A00"), kOk, MODPROTO_OK, ""},
        {adcEnableIntellect(1, 0), dcon("$01IE1"), kOk, MODPROTO_OK, ""},
        {adcEnableIntellect(4, 7), dcon("$01IE3"), kOk, MODPROTO_OK, ""},
        {adcEnableIntellect(0, 1), dcon("$01IE2"), kOk, MODPROTO_OK, ""},
        {adcClearAllIntellect(), dcon("$01IC"), kOk, MODPROTO_OK, ""},
        {adcIntellectUstavkaEnable(15, 3), dcon("$01IUF1"), kOk, MODPROTO_OK, ""},
        {adcIntellectUstavkaEnable(0, 0), dcon("$01IU00"), kOk, MODPROTO_OK, ""},

        {adcGetIntellect(2), dcon("$01IL2"), dcon("!010"), MODPROTO_OK, "short=1"},
        {adcGetIntellect(2), dcon("$01IL2"), dcon("!015+03002A311"), MODPROTO_OK,
         "short=0 channel=5 threshold=300 mode=2 port=0 bit=3 action=1 enabled=1"},
        {adcGetIntellect(15), dcon("$01ILF"), dcon("!01F-81921B700"), MODPROTO_OK,
         "short=0 channel=15 threshold=-8192 mode=1 port=1 bit=7 action=0 enabled=0"},
        // "?" hands back the reply's fourth character as the setpoint number.
        {adcGetIntellect(2), dcon("$01IL2"), kRefused, MODPROTO_MODULE_ERROR, "setpoint=255"},
        {adcGetIntellect(2), dcon("$01IL2"), dcon("?017"), MODPROTO_MODULE_ERROR, "setpoint=7"},
        {adcGetIntellect(2), dcon("$01IL2"), dcon("?01-"), MODPROTO_MODULE_ERROR, "setpoint=255"},
        // A bad threshold: the channel is already written.
        {adcGetIntellect(2), dcon("$01IL2"), dcon("!015+03A02A311"), MODPROTO_MODULE_ERROR,
         "short=0 channel=5"},
        {adcGetIntellect(2), dcon("$01IL2"), dcon("!015+03002A31"), MODPROTO_MODULE_ERROR, ""},
        {adcChangeAddrBaud(5, 19200, 1), dcon("%0105000740"), dcon("!05"), MODPROTO_OK, ""},
        {adcChangeAddrBaud(0xFF, 4800, 0), dcon("%01FF000500"), dcon("!FF"), MODPROTO_OK, ""},

        {dioSetDO(0xFF, 0x00, 0x12, 0xFF), dcon("@01FF001207"), dcon(">"), MODPROTO_OK,
         "out=FF 00 12 07"},
        {dioSetDO(0x01, 0x80, 0xA5, 0x05), dcon("@010180A505"), dcon(">"), MODPROTO_OK,
         "out=01 80 A5 05"},
        {dioReadDI(), dcon("@01"), dcon("!0123A5FF"), MODPROTO_OK, "bytes=01 23 A5 FF"},
        {dioReadDI(), dcon("@01"), "!0123A5F", MODPROTO_MODULE_ERROR, ""},
        {dioRetDIDOCfg(), dcon("$01DC"), dcon("!01FF00F007"), MODPROTO_OK, "bytes=FF 00 F0 07"},
        {dioRetDIDOCfg(), dcon("$01DC"), "!01FF00F0", MODPROTO_MODULE_ERROR, ""},
    };
}

// Each Case runs twice, with checksum mode 0 and 1.
class DconOperation : public testing::TestWithParam<std::tuple<Case, uint8_t>> {};

TEST_P(DconOperation, SendsItsRequestAndDecodesTheReply) {
    const auto& [c, crc] = GetParam();
    LibrarySession s(1);
    // An empty reply queues nothing; those calls must finish with their result while the module
    // stays silent.
    if (!c.reply.empty()) s.peer().answerNextRequest(crc ? withChecksum(c.reply) : c.reply);
    // Preset to -100 so that an unwritten result fails the check.
    int32_t result = -100;
    const std::string outputs = c.op.call(s.handle(), crc, &result);
    // Reads what reached the peer after the call has run; it must match byte for byte, checksum
    // included when it is on.
    EXPECT_EQ(s.peer().receive(50), crc ? withChecksum(c.request) : c.request);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(outputs, c.outputs);
}

// The index keeps names distinct, since one operation appears in many cases, and _checksum
// separates the two modes of a case.
std::string caseName(const testing::TestParamInfo<DconOperation::ParamType>& info) {
    return std::get<0>(info.param).op.name + "_" + std::to_string(info.index) +
           (std::get<1>(info.param) ? "_checksum" : "");
}

// Three instantiations of the one test, one per case list; their prefixes keep the generated names
// apart.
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
