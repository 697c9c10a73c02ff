// SPDX-License-Identifier: GPL-3.0-or-later
// Every MODBUS operation through the C interface: the exact request frames it
// puts on the line, in order, and its result when a panel answers normally.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"

using namespace testsupport;

namespace {

using Call = std::function<void(modproto_handle, int32_t*)>;

// requests are the expected bodies in send order. largeDisplay sets the display-size byte of the
// fake panel's identity reply.
struct Case {
    const char* name;
    Call call;
    std::vector<std::string> requests; // bodies without CRC, spaced hex
    int32_t result;
    bool largeDisplay = false;
};

// Pads with zero bytes, or cuts, to size. For example, "PANEL" with size 20 gives the five letters
// followed by fifteen "00".
std::string bytesOf(std::string text, std::size_t size) {
    text.resize(size, '\0');
    return hex(text);
}

// Builds a function 0x10 body: start register reg, one register per character with the character
// in its low byte, and a byte count of twice the length. "ABCDEF" at 26 gives quantity 06 and byte
// count 0C. The expected cells fit row × 16 + column on the small display (1 × 16 + 10 = 26) and
// row × 20 + column on the large one (3 × 20 + 0 = 60).
std::string lcdWrite(int reg, const std::string& text) {
    char head[32];
    std::snprintf(head, sizeof head, "01 10 00 %02X 00 %02X %02X", reg,
                  static_cast<unsigned>(text.size()), static_cast<unsigned>(2 * text.size()));
    std::string out = head;
    for (char c : text)
        out += " 00 " + hex(Bytes(1, c));
    return out;
}

// Five values per pattern row, with any non-zero value counting as a set pixel. The first row
// 1,0,1,0,1 becomes 0x15, and the last row 9,9,9,9,9 becomes 0x1F.
const uint8_t kChequerPattern[40] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
                                     1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 9, 9, 9, 9, 9};

// Built once and shared by both tests below. Cases with no requests expect nothing on the line at
// all.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"ReadModuleName",
         [](auto h, auto r) {
             char t[30] = {};
             ReadModuleName(h, 1, t, 0, r);
         },
         {"01 11"},
         MODPROTO_OK},
        {"ReadModuleSerialNum",
         [](auto h, auto r) {
             char t[30] = {};
             ReadModuleSerialNum(h, 0x7F, t, 1, r);
         },
         {"7F 11"},
         MODPROTO_OK},
        {"ReadConfig",
         [](auto h, auto r) {
             uint8_t a, c;
             char t1, t2;
             int32_t b;
             ReadConfig(h, 1, &a, &t1, &t2, &b, &c, 0, r);
         },
         {"01 11", "01 0D FF 00", "01 0D FF 01"},
         MODPROTO_OK},
        {"HMIReadConfig",
         [](auto h, auto r) {
             uint8_t a, c;
             int32_t b;
             HMIReadConfig(h, 1, &a, &b, &c, 0, r);
         },
         {"01 0D FF 00", "01 0D FF 01"},
         MODPROTO_OK},
        {"HMIChangeAddrBaud 9600",
         [](auto h, auto r) { HMIChangeAddrBaud(h, 1, 5, 9600, 1, 0, r); },
         {"01 0D 00 00 00 05", "01 0D 00 01 00 03"},
         MODPROTO_RESTART_NEEDED},
        {"HMIChangeAddrBaud 1200",
         [](auto h, auto r) { HMIChangeAddrBaud(h, 1, 0xF7, 1200, 0, 0, r); },
         {"01 0D 00 00 00 F7", "01 0D 00 01 00 00"},
         MODPROTO_RESTART_NEEDED},
        {"HMIChangeAddrBaud 115200",
         [](auto h, auto r) { HMIChangeAddrBaud(h, 1, 1, 115200, 0, 0, r); },
         {"01 0D 00 00 00 01", "01 0D 00 01 00 07"},
         MODPROTO_RESTART_NEEDED},
        {"HMIChangeAddrBaud 300",
         [](auto h, auto r) { HMIChangeAddrBaud(h, 1, 2, 300, 0, 0, r); },
         {},
         MODPROTO_BAD_BAUD},
        {"HMIChangeAddrBaud 600",
         [](auto h, auto r) { HMIChangeAddrBaud(h, 1, 2, 600, 0, 0, r); },
         {},
         MODPROTO_BAD_BAUD},
        {"HMIChangeAddrBaud 14400",
         [](auto h, auto r) { HMIChangeAddrBaud(h, 1, 2, 14400, 0, 0, r); },
         {},
         MODPROTO_BAD_BAUD},
        {"SetModuleName",
         [](auto h, auto r) {
             // The name is padded with zeros to 20 bytes in the frame.
             char name[20] = "PANEL";
             SetModuleName(h, 1, name, 0, r);
         },
         {"01 0D 00 CD " + bytesOf("PANEL", 20)},
         MODPROTO_OK},
        {"SetModuleName, all 20 bytes",
         [](auto h, auto r) { SetModuleName(h, 1, "ABCDEFGHIJKLMNOPQRST", 0, r); },
         {"01 0D 00 CD " + hex("ABCDEFGHIJKLMNOPQRST")},
         MODPROTO_OK},
        {"ReadModuleStatus",
         [](auto h, auto r) {
             // ReadModuleStatus and ResetModuleStatus are expected to send the same two frames.
             uint8_t s;
             ReadModuleStatus(h, 1, &s, 0, r);
         },
         {"01 08 00 01 00 00", "01 07"},
         MODPROTO_OK},
        {"ResetModuleStatus",
         [](auto h, auto r) { ResetModuleStatus(h, 1, 0, r); },
         {"01 08 00 01 00 00", "01 07"},
         MODPROTO_OK},
        {"ReadWDTValue",
         [](auto h, auto r) {
             // The watchdog value (parameter 6) is read before the enable flag (parameter 5).
             // SetWDTValue writes them in the same order and passes an enable value such as 7
             // unchanged.
             uint8_t v, e;
             ReadWDTValue(h, 1, &v, &e, 0, r);
         },
         {"01 0D FF 06", "01 0D FF 05"},
         MODPROTO_OK},
        {"SetWDTValue",
         [](auto h, auto r) { SetWDTValue(h, 1, 30, 1, 0, r); },
         {"01 0D 00 06 00 1E", "01 0D 00 05 00 01"},
         MODPROTO_RESTART_NEEDED},
        {"SetWDTValue keeps the enable byte",
         [](auto h, auto r) { SetWDTValue(h, 1, 255, 7, 0, r); },
         {"01 0D 00 06 00 FF", "01 0D 00 05 00 07"},
         MODPROTO_RESTART_NEEDED},
        {"SetSafePupValue power-up",
         [](auto h, auto r) { SetSafePupValue(h, 1, 3, 0, r); },
         {"01 01 00 00 00 08", "01 0D 00 03 00 A5"},
         MODPROTO_OK},
        {"SetSafePupValue safe",
         [](auto h, auto r) { SetSafePupValue(h, 1, 0, 0, r); },
         {"01 01 00 00 00 08", "01 0D 00 04 00 A5"},
         MODPROTO_OK},
        {"HostOK is a broadcast",
         [](auto h, auto r) { HostOK(h, 1, r); },
         {"00 06 00 FF 00 00"},
         MODPROTO_OK},
        {"HMIWriteLcd small display",
         [](auto h, auto r) { HMIWriteLcd(h, 1, 10, 1, "ABCDEF", 0, r); },
         {"01 11", lcdWrite(26, "ABCDEF")},
         MODPROTO_OK},
        {"HMIWriteLcd running past the last cell",
         [](auto h, auto r) { HMIWriteLcd(h, 1, 10, 1, "ABCDEFG", 0, r); },
         {"01 11"},
         MODPROTO_BAD_ARGUMENT},
        {"HMIWriteLcd empty text sends nothing",
         [](auto h, auto r) { HMIWriteLcd(h, 1, 3, 0, "", 0, r); },
         {},
         MODPROTO_OK},
        {"HMIWriteLcd Windows-1251 bytes",
         [](auto h, auto r) { HMIWriteLcd(h, 1, 0, 0, "\xCF\xF3\xEB\xFC\xF2", 0, r); },
         {"01 11", lcdWrite(0, "\xCF\xF3\xEB\xFC\xF2")},
         MODPROTO_OK},
        {"HMIWriteLcd large display, column 39 row 0",
         [](auto h, auto r) { HMIWriteLcd(h, 1, 39, 0, "Z", 0, r); },
         {"01 11", lcdWrite(39, "Z")},
         MODPROTO_OK,
         true},
        {"HMIWriteLcd large display, row 3 into the last cell",
         [](auto h, auto r) { HMIWriteLcd(h, 1, 0, 3, "ABCDEFGHIJKLMNOPQRST", 0, r); },
         {"01 11", lcdWrite(60, "ABCDEFGHIJKLMNOPQRST")},
         MODPROTO_OK,
         true},
        {"HMISetCursorPos small",
         [](auto h, auto r) { HMISetCursorPos(h, 1, 15, 1, 0, r); },
         {"01 11", "01 06 00 1F 00 00"},
         MODPROTO_OK},
        {"HMISetCursorPos large",
         [](auto h, auto r) { HMISetCursorPos(h, 1, 5, 2, 0, r); },
         {"01 11", "01 06 00 2D 00 00"},
         MODPROTO_OK,
         true},
        {"HMIClearLcd",
         [](auto h, auto r) { HMIClearLcd(h, 1, 0, r); },
         {"01 05 00 0C FF 00"},
         MODPROTO_OK},
        {"HMISetActiveCodepage 0",
         [](auto h, auto r) { HMISetActiveCodepage(h, 1, 0, 0, r); },
         {"01 0D 00 02 00 01"},
         MODPROTO_OK},
        {"HMISetActiveCodepage 1",
         [](auto h, auto r) { HMISetActiveCodepage(h, 1, 1, 0, r); },
         {"01 0D 00 02 00 00"},
         MODPROTO_OK},
        {"HMISetCharPattern slot 7",
         [](auto h, auto r) { HMISetCharPattern(h, 1, 7, 0xAA, kChequerPattern, 0, r); },
         {"01 10 00 88 00 08 10 00 15 00 0A 00 1F 00 00 00 10 00 01 00 04 00 1F"},
         MODPROTO_OK},
        {"HMISetCharPattern slot 0",
         [](auto h, auto r) { HMISetCharPattern(h, 1, 0, 0, kChequerPattern, 0, r); },
         {"01 10 00 50 00 08 10 00 15 00 0A 00 1F 00 00 00 10 00 01 00 04 00 1F"},
         MODPROTO_OK},
        {"HMIDisplayMode",
         [](auto h, auto r) { HMIDisplayMode(h, 1, 1, 0, 1, 1, 0, r); },
         {"01 0F 00 08 00 03 01 05"},
         MODPROTO_OK},
        {"HMIDisplayMode steady cursor",
         [](auto h, auto r) { HMIDisplayMode(h, 1, 0, 1, 0, 0, 0, r); },
         {"01 0F 00 08 00 03 01 02"},
         MODPROTO_OK},
        {"HMIBackLight on/off, level 0 switches on",
         [](auto h, auto r) { HMIBackLight(h, 1, 0, 0, r); },
         {"01 0F 00 0B 00 01 01 01"},
         MODPROTO_OK},
        {"HMIBackLight on/off, level 7 switches off",
         [](auto h, auto r) { HMIBackLight(h, 1, 7, 0, r); },
         {"01 0F 00 0B 00 01 01 00"},
         MODPROTO_OK},
        {"HMIBackLight smooth, level 0",
         [](auto h, auto r) {
             // HMIBackLightMode sends no frame of its own. In smooth mode the coil is written
             // first, then register 0x92 with the level, and levels 1..15 set the coil to 1. r
             // ends up holding the last call's result.
             HMIBackLightMode(h, 1, 1, 0, r);
             HMIBackLight(h, 1, 0, 0, r);
         },
         {"01 0F 00 0B 00 01 01 00", "01 06 00 92 00 00"},
         MODPROTO_OK},
        {"HMIBackLight smooth, level 15",
         [](auto h, auto r) {
             HMIBackLightMode(h, 1, 1, 0, r);
             HMIBackLight(h, 1, 15, 0, r);
         },
         {"01 0F 00 0B 00 01 01 01", "01 06 00 92 00 0F"},
         MODPROTO_OK},
        {"HMIBackLight smooth, level 16 refused before sending",
         [](auto h, auto r) {
             HMIBackLightMode(h, 1, 1, 0, r);
             HMIBackLight(h, 1, 16, 0, r);
         },
         {},
         MODPROTO_BAD_ARGUMENT},
        {"HMIBackLight on/off mode again",
         [](auto h, auto r) {
             // The mode persists within a session. Switching back to on/off accepts level 16 and
             // turns the light off.
             HMIBackLightMode(h, 1, 1, 0, r);
             HMIBackLightMode(h, 1, 0, 0, r);
             HMIBackLight(h, 1, 16, 0, r);
         },
         {"01 0F 00 0B 00 01 01 00"},
         MODPROTO_OK},
        {"HMIReadKbd",
         [](auto h, auto r) {
             // Nine input registers from 0x50, which is register 80, the key count, then the eight
             // keys.
             uint8_t codes[15], n;
             HMIReadKbd(h, 1, codes, &n, 0, 0, r);
         },
         {"01 04 00 50 00 09"},
         MODPROTO_OK},
        {"HMIKbdBeep",
         [](auto h, auto r) { HMIKbdBeep(h, 1, 5, 0, r); },
         {"01 0F 00 0E 00 01 01 01"},
         MODPROTO_OK},
        {"HMIKbdBeep off",
         [](auto h, auto r) { HMIKbdBeep(h, 1, 0, 0, r); },
         {"01 0F 00 0E 00 01 01 00"},
         MODPROTO_OK},
        {"HMIBeep",
         [](auto h, auto r) { HMIBeep(h, 1, 1000, 0, r); },
         {"01 06 00 91 03 E8"},
         MODPROTO_OK},
        {"HMIBeep low 16 bits",
         [](auto h, auto r) { HMIBeep(h, 1, 0x12345, 0, r); },
         {"01 06 00 91 23 45"},
         MODPROTO_OK},
        {"HMISetUserLed",
         [](auto h, auto r) { HMISetUserLed(h, 1, 1, 0, r); },
         {"01 0F 00 0D 00 01 01 01"},
         MODPROTO_OK},
        {"HMISetDO",
         [](auto h, auto r) { HMISetDO(h, 1, 0xA5, 0, 0, r); },
         {"01 0F 00 00 00 08 01 A5"},
         MODPROTO_OK},
        {"HMISetDO high nibble",
         [](auto h, auto r) { HMISetDO(h, 1, 0xA5, 1, 0, r); },
         {"01 0F 00 00 00 08 01 0A"},
         MODPROTO_OK},
        {"HMIReadDI",
         [](auto h, auto r) {
             uint8_t b;
             HMIReadDI(h, 1, &b, 0, r);
         },
         {"01 02 00 00 00 08"},
         MODPROTO_OK},
        {"MBDiagnosticResult",
         [](auto h, auto r) {
             // The sub-function goes into the low byte of the second word. HMIBeep likewise keeps
             // only the low 16 bits, so 0x12345 is sent as 23 45.
             int32_t v;
             MBDiagnosticResult(h, 1, 11, &v, 0, r);
         },
         {"01 08 00 0B 00 00"},
         MODPROTO_OK},
        {"MBDiagnosticResult any sub-function",
         [](auto h, auto r) {
             int32_t v;
             MBDiagnosticResult(h, 1, 0xFF, &v, 0, r);
         },
         {"01 08 00 FF 00 00"},
         MODPROTO_OK},
    };
    return all;
}

// Each case gets a fresh session and panel, so replies and stored state never carry over. outputs
// 0xA5 is what SetSafePupValue's coil read returns and then writes as the parameter value.
TEST(RequestFrames, EveryOperationSendsItsFramesInOrder) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        LibrarySession s(2, kServedWindowMs);
        FakePanel panel;
        panel.largeDisplay = c.largeDisplay;
        panel.outputs = 0xA5;
        s.peer().serve(PtyPeer::Framing::Silence, panel.handler());
        int32_t result = 99;
        c.call(s.handle(), &result);
        // Because stopAfter waits on past the expected count, any extra request also appears in
        // the comparison below.
        stopAfter(s.peer(), c.requests.size());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(servedBodies(s.peer()), c.requests);
    }
}

TEST(RequestFrames, WithoutAnOpenPortEveryOperationReportsFifteenAndSendsNothing) {
    LibrarySession s(2);
    for (const Case& c : cases()) {
        // Range errors come before the port matters; with no panel to ask,
        // the large-display cases are range errors on the stored geometry.
        // An operation that sends nothing needs no port.
        if (c.result == MODPROTO_BAD_BAUD || c.result == MODPROTO_BAD_ARGUMENT || c.largeDisplay ||
            c.requests.empty())
            continue;
        SCOPED_TRACE(c.name);
        int32_t result = 99;
        // Handle 0 stands for no open port, while the session's peer listens for any stray byte.
        c.call(0, &result);
        EXPECT_EQ(result, MODPROTO_PORT_NOT_OPEN);
    }
    // Thirty milliseconds of silence on the session's own port shows that none of the calls above
    // reached the line.
    EXPECT_EQ(s.peer().receive(30), "");
}

} // namespace
