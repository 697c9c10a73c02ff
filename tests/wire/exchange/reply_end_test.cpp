// SPDX-License-Identifier: GPL-3.0-or-later
// Where a module operation stops reading: as soon as its reply is whole (DCON
// at the CR, MODBUS at the length its request implies, 5 bytes for an
// exception), assembled from whatever pieces arrive within the read window,
// and never later than that window.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"
#include "operation_outcome.h"

using namespace testsupport;
using namespace exchangetest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Long, so an operation that waited it out cannot pass for one that ended
// at its reply.
constexpr int kLongWindowMs = 1000;
// Half of the 1000 ms window: a call that finishes in under 500 ms must have stopped at its reply
// rather than at the window's end.
constexpr auto kWellBeforeTheWindow = milliseconds(kLongWindowMs / 2);

// These are the protocol numbers passed to LibrarySession.
constexpr int kDcon = 1, kModbus = 2;

using Call = std::function<Outcome(modproto_handle)>;

// The peer sends pieces in order; call runs the operation, and its result code and decoded text
// must match result and decoded.
struct Case {
    const char* what;
    int protocol;
    std::vector<Bytes> pieces;
    Call call;
    int32_t result;
    std::string decoded;
};

// Every case sends a single piece, and readInputs leaves "EE" when no bits are decoded; the
// exception frame is 3 bytes plus a 2-byte CRC and gives 42.
TEST(ReplyEnd, AWholeReplyEndsTheOperationLongBeforeTheWindow) {
    const Case cases[] = {
        {"DCON, at the CR", kDcon, {"!01HMI\r"}, [](auto h) { return readName(h, 0); }, 0, "HMI"},
        {"DCON, checksum before the CR",
         kDcon,
         {"!01HMI60\r"},
         [](auto h) { return readName(h, 1); },
         0,
         "HMI"},
        {"MODBUS, the length its request implies",
         kModbus,
         {rtu(hexBytes("01 02 01 55"))},
         readInputs,
         0,
         "55"},
        {"MODBUS, at the byte count the reply carries, even one the request did not ask for",
         kModbus,
         {rtu(hexBytes("01 02 02 55 AA")) + std::string(1, '\0')},
         readInputs,
         21,
         "EE"},
        {"MODBUS, an exception at 5 bytes",
         kModbus,
         {rtu(hexBytes("01 82 02"))},
         readInputs,
         42,
         "EE"},
    };
    for (const Case& c : cases) {
        LibrarySession s(c.protocol, kLongWindowMs);
        // Only the first piece is sent; each case in this test holds exactly one.
        s.peer().answerNextRequest(c.pieces.front());
        const auto start = Clock::now();
        const Outcome o = c.call(s.handle());
        EXPECT_LT(Clock::now() - start, kWellBeforeTheWindow) << c.what;
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.decoded, c.decoded) << c.what;
    }
}

// With the default window, the 8-byte sealed request frame followed by the 6-byte reply gives 19,
// and the bits stay at their initial 0xEE.
TEST(ReplyEnd, AModbusFrameRunningPastItsLengthIsNotTakenForTheReply) {
    // A converter that echoes the request puts a sound frame of the same
    // function, longer than the reply, before the reply: the window decides,
    // and together the two frames are no reply.
    LibrarySession s(kModbus);
    s.peer().answerNextRequest(rtu(hexBytes("01 02 00 00 00 08")) + rtu(hexBytes("01 02 01 55")));
    const Outcome o = readInputs(s.handle());
    EXPECT_EQ(o.result, 19);
    EXPECT_EQ(o.decoded, "EE");
}

// Each name gives the MODBUS function codes the operation sends; some send two in a row.
TEST(ReplyEnd, EveryModbusFunctionEndsAtItsReply) {
    // One operation per function the library sends, against a panel that
    // answers them all; none may wait out a window.
    const std::vector<std::pair<const char*, std::function<int32_t(modproto_handle)>>> calls = {
        {"17 identity",
         [](auto h) {
             char name[MODPROTO_TEXT_MAX];
             int32_t r = -1;
             ReadModuleName(h, 1, name, 0, &r);
             return r;
         }},
        {"13 parameter reads",
         [](auto h) {
             uint8_t address = 0;
             int32_t baud = 0, r = -1;
             HMIReadConfig(h, 1, &address, &baud, nullptr, 0, &r);
             return r;
         }},
        {"13 parameter write",
         [](auto h) {
             int32_t r = -1;
             HMISetActiveCodepage(h, 1, 1, 0, &r);
             return r;
         }},
        {"13 name write",
         [](auto h) {
             const char name[MODPROTO_NAME_SIZE] = "PANEL"; // all 20 bytes are sent
             int32_t r = -1;
             SetModuleName(h, 1, name, 0, &r);
             return r;
         }},
        {"1 coils, then 13",
         [](auto h) {
             int32_t r = -1;
             SetSafePupValue(h, 1, 0, 0, &r);
             return r;
         }},
        {"2 inputs",
         [](auto h) {
             uint8_t bits = 0;
             int32_t r = -1;
             HMIReadDI(h, 1, &bits, 0, &r);
             return r;
         }},
        {"4 input registers",
         [](auto h) {
             uint8_t codes[MODPROTO_KEYS_MAX], count = 0;
             int32_t r = -1;
             HMIReadKbd(h, 1, codes, &count, 1, 0, &r);
             return r;
         }},
        {"5 single coil",
         [](auto h) {
             int32_t r = -1;
             HMIClearLcd(h, 1, 0, &r);
             return r;
         }},
        {"6 single register",
         [](auto h) {
             int32_t r = -1;
             HMIBeep(h, 1, 1000, 0, &r);
             return r;
         }},
        {"8 diagnostics, then 7",
         [](auto h) {
             uint8_t expired = 0;
             int32_t r = -1;
             ReadModuleStatus(h, 1, &expired, 0, &r);
             return r;
         }},
        {"15 coils",
         [](auto h) {
             int32_t r = -1;
             HMISetDO(h, 1, 0x0F, 0, 0, &r);
             return r;
         }},
        {"16 registers",
         [](auto h) {
             int32_t r = -1;
             HMIWriteLcd(h, 1, 0, 0, "Hello", 0, &r);
             return r;
         }},
        {"8 diagnostic counter",
         [](auto h) {
             int32_t value = 0, r = -1;
             MBDiagnosticResult(h, 1, 11, &value, 0, &r);
             return r;
         }},
    };
    // A single session and panel serve every call back to back: the peer answers each request
    // through the panel's handler instead of a canned reply.
    LibrarySession s(kModbus, kLongWindowMs);
    FakePanel panel;
    s.peer().serve(PtyPeer::Framing::Silence, panel.handler());
    // Each call must return 0 and finish within 500 ms, well inside the 1000 ms window.
    for (const auto& [what, call] : calls) {
        const auto start = Clock::now();
        EXPECT_EQ(call(s.handle()), 0) << what;
        EXPECT_LT(Clock::now() - start, kWellBeforeTheWindow) << what;
    }
}

// With the address, function, count and CRC, the frame is 36 bytes; the cuts below split it into
// pieces of 2, 10 and 24 bytes.
TEST(ReplyAssembly, AReplyInPiecesIsAssembledWithinTheWindow) {
    // Identity: byte count 31, type, run indicator, 20 name bytes, 8 serial
    // number bytes, display size.
    const Bytes identity = rtu(hexBytes("01 11 1F 01 FF") + Bytes("PANEL") + Bytes(24, '\0'));
    const Case cases[] = {
        {"DCON",
         kDcon,
         {"!01", "OPX", "DISP\r"},
         [](auto h) { return readName(h, 0); },
         0,
         "OPXDISP"},
        {"MODBUS, cut before the byte count and inside the data",
         kModbus,
         {identity.substr(0, 2), identity.substr(2, 10), identity.substr(12)},
         [](auto h) { return readName(h, 0); },
         0,
         "PANEL"},
        {"MODBUS, cut after the address",
         kModbus,
         {hexBytes("01"), rtu(hexBytes("01 02 01 55")).substr(1)},
         readInputs,
         0,
         "55"},
    };
    for (const Case& c : cases) {
        LibrarySession s(c.protocol, kLongWindowMs);
        // Pieces 60 ms apart: the last arrives about 120 ms after the first, far inside the 1000
        // ms window.
        s.peer().answerNextRequest(c.pieces, milliseconds(60));
        const Outcome o = c.call(s.handle());
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.decoded, c.decoded) << c.what;
    }
}

// The session's default window must close before the second piece, sent 500 ms after the first;
// the empty first piece means nothing arrives inside the window, hence 17.
TEST(ReplyAssembly, AReplyCompletedOnlyAfterTheWindowFails) {
    const Case cases[] = {
        {"DCON, nothing within the window: silence",
         kDcon,
         {"", "!01HMI\r"},
         [](auto h) { return readName(h, 0); },
         17,
         ""},
        {"DCON, cut before its checksum: a bad checksum",
         kDcon,
         {"!01HM", "I60\r"},
         [](auto h) { return readName(h, 1); },
         19,
         ""},
        {"MODBUS, cut before its CRC: a bad CRC",
         kModbus,
         {hexBytes("01 02 01"), rtu(hexBytes("01 02 01 55")).substr(3)},
         readInputs,
         19,
         "EE"},
    };
    for (const Case& c : cases) {
        LibrarySession s(c.protocol);
        s.peer().answerNextRequest(c.pieces, milliseconds(500));
        // The DCON name buffer starts zeroed and stays empty, and the MODBUS bits stay at 0xEE, so
        // no output comes from a failed reply.
        const Outcome o = c.call(s.handle());
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.decoded, c.decoded) << c.what;
    }
}

} // namespace
