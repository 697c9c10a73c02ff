// SPDX-License-Identifier: GPL-3.0-or-later
// What the operations take out of a panel's replies, how they check a reply,
// and what they have written when a later transaction of theirs fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"

using namespace testsupport;

namespace {

// A session with a fake panel answering on the line.
struct PanelSession {
    // Configure panel before calling serve: from then on the handler runs on the peer's thread and
    // reads that state.
    PanelSession() {}
    void serve() { session.peer().serve(PtyPeer::Framing::Silence, panel.handler()); }
    modproto_handle h() { return session.handle(); }
    PtyPeer& peer() { return session.peer(); }
    // The served window passed here is what lets answers produced on the panel's thread arrive in
    // time.
    LibrarySession session{2, kServedWindowMs};
    FakePanel panel;
};

// The 0xEE fill shows any byte written past the 20 name bytes or the 8 serial bytes. Because the
// name fills all 20 bytes, a terminator would land at index 20.
TEST(Identity, NameAndSerialNumberAreCopiedWithoutTerminatorAndNoFurther) {
    PanelSession p;
    p.panel.name = "OPXDISP-MODBUS-PANEL"; // all 20 bytes used
    p.panel.serial = "A1B2C3D4";
    p.serve();
    char name[30], serial[30];
    std::memset(name, 0xEE, sizeof name);
    std::memset(serial, 0xEE, sizeof serial);
    int32_t r1 = -1, r2 = -1;
    ReadModuleName(p.h(), 1, name, 0, &r1);
    ReadModuleSerialNum(p.h(), 1, serial, 0, &r2);
    EXPECT_EQ(r1, MODPROTO_OK);
    EXPECT_EQ(r2, MODPROTO_OK);
    EXPECT_EQ(Bytes(name, 20), "OPXDISP-MODBUS-PANEL");
    EXPECT_EQ(Bytes(serial, 8), "A1B2C3D4");
    for (int i = 20; i < 30; ++i)
        EXPECT_EQ(static_cast<uint8_t>(name[i]), 0xEE) << i;
    for (int i = 8; i < 30; ++i)
        EXPECT_EQ(static_cast<uint8_t>(serial[i]), 0xEE) << i;
}

// Parameter 0 is the address and parameter 1 the baud code: 0 gives 1200, 3 gives 9600 and 7 gives
// 115200. Codes 8 and 254 are unknown, so baud keeps its preset of 777. A module type of 2 gives
// type2 'X'.
TEST(Configuration, ReadConfigDecodesTypeAddressBaudAndChecksum) {
    struct Case {
        uint8_t moduleType, baudCode;
        char type2;
        int32_t baud;
    };
    for (const Case& c : {Case{1, 3, '1', 9600}, Case{2, 0, 'X', 1200}, Case{1, 7, '1', 115200},
                          Case{1, 8, '1', 777}, Case{1, 254, '1', 777}}) {
        PanelSession p;
        p.panel.moduleType = c.moduleType;
        p.panel.parameters[0] = 0x2A;
        p.panel.parameters[1] = c.baudCode;
        p.serve();
        uint8_t addr = 0, checksum = 7;
        char t1 = '?', t2 = '?';
        int32_t baud = 777, r = -1;
        ReadConfig(p.h(), 1, &addr, &t1, &t2, &baud, &checksum, 1, &r);
        EXPECT_EQ(r, MODPROTO_OK);
        EXPECT_EQ(t1, 'M');
        EXPECT_EQ(t2, c.type2);
        EXPECT_EQ(addr, 0x2A);
        EXPECT_EQ(baud, c.baud) << "code " << int(c.baudCode) << ": unknown codes keep the rate";
        EXPECT_EQ(checksum, 0);
    }
}

// Baud code 4 reads as 19200. Unlike ReadConfig, the checksum output keeps its preset of 7.
TEST(Configuration, HMIReadConfigLeavesTheChecksumOutputAlone) {
    PanelSession p;
    p.panel.parameters[0] = 5;
    p.panel.parameters[1] = 4;
    p.serve();
    uint8_t addr = 0, checksum = 7;
    int32_t baud = 0, r = -1;
    HMIReadConfig(p.h(), 1, &addr, &baud, &checksum, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(addr, 5);
    EXPECT_EQ(baud, 19200);
    EXPECT_EQ(checksum, 7);
}

// The fake panel stores both parameter writes. Reading back then gives address 9 and code 3, which
// is 9600 in the same table ReadConfig decodes.
TEST(Configuration, AnAddressAndBaudChangeReadsBackAfterwards) {
    PanelSession p;
    p.serve();
    int32_t r = -1, baud = 0;
    HMIChangeAddrBaud(p.h(), 1, 9, 9600, 0, 0, &r);
    EXPECT_EQ(r, MODPROTO_RESTART_NEEDED);
    uint8_t addr = 0;
    HMIReadConfig(p.h(), 1, &addr, &baud, nullptr, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(p.panel.parameters[1], 3);
    EXPECT_EQ(addr, 9);
    EXPECT_EQ(baud, 9600);
}

// Parameter 6 is the watchdog value and parameter 5 its enable flag. An exception status of 0x04
// is reported as expired = 1.
TEST(Status, WatchdogAndStatusOutputs) {
    PanelSession p;
    p.panel.parameters[6] = 30;
    p.panel.parameters[5] = 2; // any non-zero value is "enabled"
    p.panel.exceptionStatus = 0x04;
    p.serve();
    uint8_t value = 0, enabled = 0, expired = 0;
    int32_t r = -1;
    ReadWDTValue(p.h(), 1, &value, &enabled, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(enabled, 1);
    ReadModuleStatus(p.h(), 1, &expired, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(expired, 1);
}

// The first request, the diagnostics restart, is answered in turn with silence, an exception to
// function 08, and bytes without a valid CRC. The status read that follows is still sent, and it
// decodes status 0 as expired = 0.
TEST(Status, TheStatusReadGoesOnWhenThePreparatoryRequestIsNotAnswered) {
    for (const Bytes& firstAnswer : {Bytes{}, rtu(hexBytes("01 88 01")), Bytes("junk")}) {
        PanelSession p;
        p.panel.replace[0] = firstAnswer;
        p.serve();
        uint8_t expired = 9;
        int32_t r = -1;
        ReadModuleStatus(p.h(), 1, &expired, 0, &r);
        EXPECT_EQ(r, MODPROTO_OK) << hex(firstAnswer);
        EXPECT_EQ(expired, 0);
    }
}

// Code form 0 maps raw codes to key numbers: 0x23 becomes 9, 0x11 becomes 1, and 0x77 becomes 0.
// Form 1 passes the raw codes through. keyCount 3 limits the output to three codes even though
// eight key registers arrive.
TEST(Keyboard, KeyCodesAreTranslatedOnlyInCodeFormZero) {
    struct Case {
        uint8_t codeForm;
        std::array<uint8_t, 3> expected;
    };
    // 0x77 lies outside the keypad: no key number, 0.
    for (const Case& c : {Case{0, {9, 1, 0}}, Case{1, {0x23, 0x11, 0x77}}}) {
        PanelSession p;
        p.panel.keyCount = 3;
        p.panel.keys = {0x23, 0x11, 0x77, 0x56, 0x56, 0x56, 0x56, 0x56};
        p.serve();
        uint8_t codes[15], count = 99;
        std::memset(codes, 0xEE, sizeof codes);
        int32_t r = -1;
        HMIReadKbd(p.h(), 1, codes, &count, c.codeForm, 0, &r);
        EXPECT_EQ(r, MODPROTO_OK);
        EXPECT_EQ(count, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(codes[i], c.expected[i]) << i;
        for (int i = 3; i < 15; ++i)
            EXPECT_EQ(codes[i], 0xEE) << "only the counted codes";
    }
}

// keyCount stays at 0, so count becomes 0 and the 0x11 key registers are never copied.
TEST(Keyboard, AnEmptyBufferWritesTheCountAndNoCodes) {
    PanelSession p;
    p.panel.keys.fill(0x11);
    p.serve();
    uint8_t codes[15], count = 99;
    std::memset(codes, 0xEE, sizeof codes);
    int32_t r = -1;
    HMIReadKbd(p.h(), 1, codes, &count, 0, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(count, 0);
    for (uint8_t c : codes)
        EXPECT_EQ(c, 0xEE);
}

// Here SetSafePupValue with 1 reads the coils and writes them to parameter 3. Serving is stopped
// before panel is inspected, so its thread no longer changes it.
TEST(DiscreteIo, InputsAreReadAndOutputsLandOnThePanel) {
    PanelSession p;
    p.panel.inputs = 0x3C;
    p.serve();
    uint8_t bits = 0;
    int32_t r = -1;
    HMIReadDI(p.h(), 1, &bits, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(bits, 0x3C);
    HMISetDO(p.h(), 1, 0x81, 0, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    SetSafePupValue(p.h(), 1, 1, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    p.peer().stopServing();
    EXPECT_EQ(p.panel.outputs, 0x81);
    EXPECT_EQ(p.panel.parameters[3], 0x81) << "the present outputs became the power-up value";
}

// Reply checks, on one single-transaction operation with an output.
TEST(ReplyCheck, ExceptionsGarbageAndForeignRepliesAreNotTakenAsData) {
    // Each case pairs a raw reply for the HMIReadDI request with the result expected from it. bits
    // must change only on MODPROTO_OK.
    struct Case {
        const char* what;
        Bytes reply;
        int32_t result;
    };
    // Exception codes are added to MODPROTO_MODBUS_EXCEPTION whether or not they have a standard
    // name. A sound frame whose function does not match 0x02 is MODPROTO_MODULE_ERROR. Two valid
    // frames run together fail the CRC over the whole buffer, as does a corrupted or 2-byte frame.
    const Case cases[] = {
        {"exception 1", rtu(hexBytes("01 82 01")), MODPROTO_MODBUS_EXCEPTION + 1},
        {"exception 2", rtu(hexBytes("01 82 02")), MODPROTO_MODBUS_EXCEPTION + 2},
        {"exception 8, no standard name", rtu(hexBytes("01 82 08")), MODPROTO_MODBUS_EXCEPTION + 8},
        {"exception 10", rtu(hexBytes("01 82 0A")), MODPROTO_MODBUS_EXCEPTION + 10},
        {"another function's exception", rtu(hexBytes("01 83 02")), MODPROTO_MODULE_ERROR},
        {"0x80 itself is not an exception", rtu(hexBytes("01 80 02 55")), MODPROTO_MODULE_ERROR},
        {"a reply to another function", rtu(hexBytes("01 01 01 55")), MODPROTO_MODULE_ERROR},
        {"corrupted CRC", hexBytes("01 02 01 55 00 00"), MODPROTO_BAD_CHECKSUM},
        {"too short for a frame", hexBytes("01 02"), MODPROTO_BAD_CHECKSUM},
        {"no function code", rtu(hexBytes("01")), MODPROTO_MODULE_ERROR},
        {"a late reply and this one run together",
         rtu(hexBytes("01 06 00 91 03 E8")) + rtu(hexBytes("01 02 01 55")), MODPROTO_BAD_CHECKSUM},
        {"a proper reply", rtu(hexBytes("01 02 01 55")), MODPROTO_OK},
    };
    // One session serves every case, and each answerNextRequest supplies the reply to the single
    // request that follows.
    LibrarySession s(2);
    for (const Case& c : cases) {
        s.peer().answerNextRequest(c.reply);
        uint8_t bits = 0xEE;
        int32_t r = -1;
        HMIReadDI(s.handle(), 1, &bits, 0, &r);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(bits, c.result == MODPROTO_OK ? 0x55 : 0xEE) << c.what;
    }
}

// With a 40 ms window the call must wait at least the whole window before reporting no reply; the
// bound here is 44 ms.
TEST(ReplyCheck, SilenceReportsSeventeenAfterTheWholeWindow) {
    LibrarySession s(2, 40);
    uint8_t bits = 0xEE;
    int32_t r = -1;
    const auto start = std::chrono::steady_clock::now();
    HMIReadDI(s.handle(), 1, &bits, 0, &r);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40 + 4));
    EXPECT_EQ(r, MODPROTO_NO_REPLY);
    EXPECT_EQ(bits, 0xEE);
}

// A byte count of 0 leaves no name data. The 20 name bytes become zeros rather than the CRC bytes
// that follow, and byte 20 stays untouched.
TEST(ReplyCheck, AShortButSoundReplyReadsAsZerosAndNeverAsItsCrc) {
    LibrarySession s(2);
    s.peer().answerNextRequest(rtu(hexBytes("01 11 00")));
    char name[30];
    std::memset(name, 0xEE, sizeof name);
    int32_t r = -1;
    ReadModuleName(s.handle(), 1, name, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(Bytes(name, 20), Bytes(20, '\0'));
    EXPECT_EQ(static_cast<uint8_t>(name[20]), 0xEE);
}

// The longest reply a window can bring: outputs stay within their bounds.
TEST(OutputBounds, AFullWindowNeverSpillsPastTheCallersBuffer) {
    // The longest sound identity reply: 255 data bytes.
    const Bytes filler = rtu(Bytes("\x01\x11\xFF", 3) + Bytes(255, '\x7A'));
    // The filler frame is 3 + 255 + 2 = 260 bytes long. Only 20 name bytes, and later 8 serial
    // bytes, may be copied from it.
    LibrarySession s(2);
    char text[30];
    std::memset(text, 0xEE, sizeof text);
    int32_t r = -1;
    s.peer().answerNextRequest(filler);
    ReadModuleName(s.handle(), 1, text, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(Bytes(text, 20), Bytes(20, '\x7A'));
    for (int i = 20; i < 30; ++i)
        EXPECT_EQ(static_cast<uint8_t>(text[i]), 0xEE);

    // The buffer is refilled so that only the serial read's own writes show.
    std::memset(text, 0xEE, sizeof text);
    s.peer().answerNextRequest(filler);
    ReadModuleSerialNum(s.handle(), 1, text, 0, &r);
    EXPECT_EQ(Bytes(text, 8), Bytes(8, '\x7A'));
    for (int i = 8; i < 30; ++i)
        EXPECT_EQ(static_cast<uint8_t>(text[i]), 0xEE);

    // A panel claiming 255 keys: eight codes at most, and the count says so.
    uint8_t codes[15], count = 0;
    std::memset(codes, 0xEE, sizeof codes);
    // A byte count of 0x12 is nine registers: the count register holds 0x00FF, followed by eight
    // keys of 0x0011. count must be clamped to 8.
    Bytes keys("\x01\x04\x12\x00\xFF", 5);
    for (int i = 0; i < 8; ++i)
        keys += Bytes("\x00\x11", 2);
    s.peer().answerNextRequest(rtu(keys));
    HMIReadKbd(s.handle(), 1, codes, &count, 1, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(count, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(codes[i], 0x11) << i;
    for (int i = 8; i < 15; ++i)
        EXPECT_EQ(codes[i], 0xEE) << i;
}

// A later transaction fails: only ReadConfig's type characters, decoded by
// the first, stay written; the address and the watchdog value wait for the
// read that completes them. Nothing after the failure is sent.
TEST(MultiTransaction, OnlyTheTypeCharactersOutliveALaterFailure) {
    {
        // ReadConfig's requests are the identity request, then parameter 0, then parameter 1.
        // Replacing request 2 fails the baud read, so the address 0x33 already read is not
        // written.
        PanelSession p;
        p.panel.parameters[0] = 0x33;
        p.panel.replace[2] = rtu(hexBytes("01 8D 02"));
        p.serve();
        uint8_t addr = 0, checksum = 7;
        char t1 = '?', t2 = '?';
        int32_t baud = 777, r = -1;
        ReadConfig(p.h(), 1, &addr, &t1, &t2, &baud, &checksum, 0, &r);
        EXPECT_EQ(r, MODPROTO_MODBUS_EXCEPTION + 2);
        EXPECT_EQ(t1, 'M');
        EXPECT_EQ(t2, '1');
        EXPECT_EQ(addr, 0);
        EXPECT_EQ(baud, 777);
        EXPECT_EQ(checksum, 7);
    }
    {
        // Silence on the address read (request 1): exactly two served requests show that the baud
        // read is never sent.
        PanelSession p;
        p.panel.replace[1] = ""; // silence
        p.serve();
        uint8_t addr = 0x77;
        char t1 = '?', t2 = '?';
        int32_t r = -1;
        ReadConfig(p.h(), 1, &addr, &t1, &t2, nullptr, nullptr, 0, &r);
        EXPECT_EQ(r, MODPROTO_NO_REPLY);
        EXPECT_EQ(t1, 'M');
        EXPECT_EQ(addr, 0x77);
        stopAfter(p.peer(), 2);
        EXPECT_EQ(p.peer().served().size(), 2u);
    }
    {
        // HMIReadConfig sends no identity request, so index 1 here is its baud read.
        PanelSession p;
        p.panel.parameters[0] = 0x33;
        p.panel.replace[1] = rtu(hexBytes("01 8D 02"));
        p.serve();
        uint8_t addr = 0, checksum = 7;
        int32_t baud = 777, r = -1;
        HMIReadConfig(p.h(), 1, &addr, &baud, &checksum, 0, &r);
        EXPECT_EQ(r, MODPROTO_MODBUS_EXCEPTION + 2);
        EXPECT_EQ(addr, 0);
        EXPECT_EQ(baud, 777);
        EXPECT_EQ(checksum, 7);
    }
    {
        // ReadWDTValue reads parameter 6 and then parameter 5. Failing the second keeps the value
        // 45 out of value.
        PanelSession p;
        p.panel.parameters[6] = 45;
        p.panel.replace[1] = rtu(hexBytes("01 8D 04"));
        p.serve();
        uint8_t value = 0, enabled = 9;
        int32_t r = -1;
        ReadWDTValue(p.h(), 1, &value, &enabled, 0, &r);
        EXPECT_EQ(r, MODPROTO_MODBUS_EXCEPTION + 4);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(enabled, 9);
    }
}

// Each operation's first request gets exception 3: a parameter write (0x8D) for the first two
// operations, and a coil read (0x81) for SetSafePupValue. Exactly one served frame shows that
// nothing follows it.
TEST(MultiTransaction, AFailingFirstWriteStopsTheOperation) {
    struct Case {
        const char* name;
        std::function<void(modproto_handle, int32_t*)> call;
        Bytes exception; // to the first request's function
    };
    const Case cases[] = {
        {"HMIChangeAddrBaud", [](auto h, auto r) { HMIChangeAddrBaud(h, 1, 3, 9600, 0, 0, r); },
         hexBytes("01 8D 03")},
        {"SetWDTValue", [](auto h, auto r) { SetWDTValue(h, 1, 10, 1, 0, r); },
         hexBytes("01 8D 03")},
        {"SetSafePupValue", [](auto h, auto r) { SetSafePupValue(h, 1, 0, 0, r); },
         hexBytes("01 81 03")},
    };
    for (const Case& c : cases) {
        PanelSession p;
        p.panel.replace[0] = rtu(c.exception);
        p.serve();
        int32_t r = -1;
        c.call(p.h(), &r);
        EXPECT_EQ(r, MODPROTO_MODBUS_EXCEPTION + 3) << c.name;
        stopAfter(p.peer(), 1);
        EXPECT_EQ(p.peer().served().size(), 1u) << c.name;
    }
}

// Request 1, the baud parameter write, gets exception 6, which replaces the restart result.
// Parameter 0 already holds 3 from request 0.
TEST(MultiTransaction, AChangeWhoseBaudWriteFailsReportsTheFailureNotARestart) {
    PanelSession p;
    p.panel.replace[1] = rtu(hexBytes("01 8D 06"));
    p.serve();
    int32_t r = -1;
    HMIChangeAddrBaud(p.h(), 1, 3, 19200, 0, 0, &r);
    EXPECT_EQ(r, MODPROTO_MODBUS_EXCEPTION + 6);
    p.peer().stopServing();
    EXPECT_EQ(p.panel.parameters[0], 3) << "the address parameter was already written";
}

} // namespace
