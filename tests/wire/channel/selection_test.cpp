// SPDX-License-Identifier: GPL-3.0-or-later
// Protocol selection and the life cycle of the two protocol objects.
#include <gtest/gtest.h>

#include "library_session.h"
#include "modproto_ext.h"

using namespace testsupport;

namespace {

// Selecting the same protocol twice is accepted. Each refused value leaves the earlier selection
// in place.
TEST(ProtocolSwitch, AcceptsOneAndTwoOnly) {
    EXPECT_EQ(ProtocolSwitch(MODPROTO_PROTOCOL_MODBUS), 1);
    EXPECT_EQ(modproto_selected_protocol(), MODPROTO_PROTOCOL_MODBUS);
    EXPECT_EQ(ProtocolSwitch(MODPROTO_PROTOCOL_DCON), 1);
    EXPECT_EQ(ProtocolSwitch(MODPROTO_PROTOCOL_DCON), 1);
    EXPECT_EQ(modproto_selected_protocol(), MODPROTO_PROTOCOL_DCON);
    for (int bad : {0, 3, -1, 256}) {
        EXPECT_EQ(ProtocolSwitch(bad), 0) << bad;
        EXPECT_EQ(modproto_selected_protocol(), MODPROTO_PROTOCOL_DCON) << bad;
    }
}

// Protocol 2 is selected and initialised, so the refused switch to 3 must leave protocol 2 in
// force.
TEST(ProtocolSwitch, ARefusedSwitchKeepsTheSelection) {
    ASSERT_EQ(ProtocolSwitch(2), 1);
    ProtocolInit();
    ASSERT_EQ(ProtocolSwitch(3), 0);
    // Still MODBUS: the diagnostics operation is carried out (15 with no
    // port) rather than refused as under DCON (-1).
    int32_t value = 0, r = 0;
    MBDiagnosticResult(0, 1, 0, &value, 0, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN);
    // DllVer gives the same value under either protocol.
    EXPECT_EQ(DllVer(), 4);
    ProtocolDone();
    // After ProtocolDone and a switch to 1, the same diagnostics call is refused as not supported.
    ASSERT_EQ(ProtocolSwitch(1), 1);
    EXPECT_EQ(DllVer(), 4);
    MBDiagnosticResult(0, 1, 0, &value, 0, &r);
    EXPECT_EQ(r, MODPROTO_NOT_SUPPORTED);
}

// Under both protocols the call is refused, and nothing reaches the wire within 30 ms.
TEST(SetModuleSerial, IsNeverSupported) {
    for (int protocol : {1, 2}) {
        LibrarySession s(protocol);
        int32_t r = 0;
        SetModuleSerial(s.handle(), 1, "12345678", 0, &r);
        EXPECT_EQ(r, MODPROTO_NOT_SUPPORTED);
        EXPECT_EQ(s.peer().receive(30), "");
    }
}

// The handle from protocol 1 means nothing to protocol 2's fresh record. When switched back,
// protocol 1 can still send on it and close it.
TEST(ProtocolObjects, EachKeepsItsOwnPortRecord) {
    PtyPeer peer;
    ScopedComPort com1(1, peer.slavePath());
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t r = -1;
    modproto_handle ascii = OpenPort(1, 9600, 8, 0, 1, 20, &r);
    ASSERT_EQ(r, MODPROTO_OK);
    // Switching without closing: the DCON port stays open in its own record.
    ProtocolSwitch(2);
    ProtocolInit();
    ClosePort(ascii, &r);
    EXPECT_EQ(r, MODPROTO_NOTHING_TO_CLOSE);
    ProtocolDone();
    ProtocolSwitch(1);
    uint8_t frame[] = {'A', '\r'};
    PSend(ascii, frame, 2, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(peer.receive(100), "A\r");
    ClosePort(ascii, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    ProtocolDone();
}

// ProtocolDone leaves protocol 1 without a record. Opening, closing and reading then report port
// errors instead of acting.
TEST(ProtocolObjects, OperationsWithoutARecordReportPortErrors) {
    ProtocolSwitch(1);
    ProtocolDone(); // no record
    int32_t r = -1;
    EXPECT_EQ(OpenPort(1, 9600, 8, 0, 1, 20, &r), 0);
    EXPECT_EQ(r, MODPROTO_OPEN_FAILED);
    ClosePort(0, &r);
    EXPECT_EQ(r, MODPROTO_NOTHING_TO_CLOSE);
    // A zeroed 30-byte buffer, in case the call writes into it.
    char name[30] = {};
    ReadModuleName(5, 1, name, 0, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN);
}

} // namespace
