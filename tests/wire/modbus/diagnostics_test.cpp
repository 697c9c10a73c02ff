// SPDX-License-Identifier: GPL-3.0-or-later
// MBDiagnosticResult, and listen-only mode as the other operations meet it.
#include <gtest/gtest.h>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"

using namespace testsupport;

namespace {

// The value is the reply's 16-bit data word (00 2A gives 42). Restart (1) and listen-only (4)
// report OK with value 0 whatever comes back or if nothing does; for the others silence, an
// exception and a bad CRC each give their own result and leave the value at 77.
TEST(Diagnostics, ValueAndResultPerSubFunctionAndReply) {
    struct Case {
        const char* what;
        uint8_t subFunction;
        Bytes reply; // empty: silence
        int32_t result, value;
    };
    const Case cases[] = {
        {"bus message count", 11, rtu(hexBytes("01 08 00 0B 00 2A")), MODPROTO_OK, 42},
        {"full 16-bit word", 2, rtu(hexBytes("01 08 00 02 FF FE")), MODPROTO_OK, 0xFFFE},
        {"return query data", 0, rtu(hexBytes("01 08 00 00 00 00")), MODPROTO_OK, 0},
        {"restart, answered", 1, rtu(hexBytes("01 08 00 01 00 00")), MODPROTO_OK, 0},
        {"restart, silent", 1, {}, MODPROTO_OK, 0},
        {"restart, refused", 1, rtu(hexBytes("01 88 01")), MODPROTO_OK, 0},
        {"restart, garbled", 1, hexBytes("01 08 00 01 12 34 00 00"), MODPROTO_OK, 0},
        {"listen only, silent", 4, {}, MODPROTO_OK, 0},
        {"query data, silent", 0, {}, MODPROTO_NO_REPLY, 77},
        {"unsupported sub-function", 3, rtu(hexBytes("01 88 01")), MODPROTO_MODBUS_EXCEPTION + 1,
         77},
        {"garbled", 12, hexBytes("01 08 00 0C 00 05 00 00"), MODPROTO_BAD_CHECKSUM, 77},
    };
    LibrarySession s(2);
    for (const Case& c : cases) {
        // An empty reply leaves the peer unprimed, so the request meets silence.
        if (!c.reply.empty()) s.peer().answerNextRequest(c.reply);
        int32_t value = 77, r = -1;
        MBDiagnosticResult(s.handle(), 1, c.subFunction, &value, 1, &r);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
}

// After sub-function 4 the fake panel stops answering, so a beep times out; ReadModuleStatus is
// answered, reports 0 in `expired`, and afterwards the beep is answered again.
TEST(Diagnostics, ListenOnlySilencesThePanelUntilTheStatusReadRestartsIt) {
    LibrarySession s(2, kServedWindowMs);
    FakePanel panel;
    s.peer().serve(PtyPeer::Framing::Silence, panel.handler());
    int32_t value = 77, r = -1;
    MBDiagnosticResult(s.handle(), 1, 4, &value, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(value, 0);
    HMIBeep(s.handle(), 1, 1000, 0, &r);
    EXPECT_EQ(r, MODPROTO_NO_REPLY);
    uint8_t expired = 9;
    ReadModuleStatus(s.handle(), 1, &expired, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(expired, 0);
    HMIBeep(s.handle(), 1, 1000, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
}

} // namespace
