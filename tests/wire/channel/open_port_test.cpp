// SPDX-License-Identifier: GPL-3.0-or-later
// OpenPort's checks, what they store, the line it sets up, and ClosePort.
#include <gtest/gtest.h>

#include <chrono>

#include "dcon/tascii.h"
#include "library_session.h"
#include "modproto.h"
#include "pty_peer.h"

using namespace testsupport;

namespace {

// One row of the parameter table: the five arguments passed to OpenPort, then the code the test
// expects OpenPort to write to its result.
struct OpenCase {
    uint8_t port;
    int32_t baud;
    uint8_t dataBits, parity, stopBits;
    int32_t expected;
};

// "COM1_9600_8_0_1": a readable test name, the same in every build.
std::string openCaseName(const ::testing::TestParamInfo<OpenCase>& info) {
    // Builds the name from the port, baud, data bits, parity and stop bits, so that each row of
    // the table needs a different combination. gtest rejects duplicate names. Each uint8_t field
    // is promoted to int by std::to_string, so it prints as a number, not as a character.
    const OpenCase& c = info.param;
    return "COM" + std::to_string(c.port) + "_" + std::to_string(c.baud) + "_" +
           std::to_string(c.dataBits) + "_" + std::to_string(c.parity) + "_" +
           std::to_string(c.stopBits);
}

// Lets gtest print a failing parameter under the same name instead of dumping its raw bytes. The
// index 0 has no effect because openCaseName never reads the index.
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << openCaseName({c, 0});
}

class OpenPortChecks : public ::testing::TestWithParam<OpenCase> {};

// Each case builds its own pseudo-terminal, maps COM1 to it and initialises protocol 1, so no case
// depends on another. A success must give a handle above 2 and a failure must give 0. ClosePort
// runs in both cases, with handle 0 after a failure, and its result is not checked.
TEST_P(OpenPortChecks, ReportTheFirstFailingCheckAndReturnNoHandle) {
    PtyPeer peer;
    ScopedComPort com1(1, peer.slavePath());
    // ASSERT stops the case here if the switch is refused, so OpenPort never runs under the wrong
    // protocol.
    ASSERT_EQ(ProtocolSwitch(1), 1);
    ProtocolInit();
    const OpenCase c = GetParam();
    // Preset so the comparison always reads a set value, even if OpenPort leaves the output
    // untouched.
    int32_t result = -1;
    modproto_handle h = OpenPort(c.port, c.baud, c.dataBits, c.parity, c.stopBits, 50, &result);
    EXPECT_EQ(result, c.expected);
    if (c.expected == MODPROTO_OK)
        EXPECT_GT(h, 2);
    else
        EXPECT_EQ(h, 0);
    ClosePort(h, &result);
    ProtocolDone();
}

// Four valid rows come first, then one bad argument per row, then rows with several bad arguments
// that pin down the order of the checks. For example, {2,14400,6,5,3} passes the port check
// because port 2 is valid, then fails on baud 14400, so it gives BAD_BAUD even though the later
// checks would also fail.
INSTANTIATE_TEST_SUITE_P(
    Arguments, OpenPortChecks,
    ::testing::Values(
        OpenCase{1, 9600, 8, 0, 1, MODPROTO_OK}, OpenCase{1, 4800, 8, 0, 1, MODPROTO_OK},
        OpenCase{1, 300, 7, 4, 0, MODPROTO_OK}, OpenCase{1, 115200, 8, 2, 2, MODPROTO_OK},
        OpenCase{0, 9600, 8, 0, 1, MODPROTO_BAD_PORT_NUMBER},
        OpenCase{5, 9600, 8, 0, 1, MODPROTO_BAD_PORT_NUMBER},
        OpenCase{1, 14400, 8, 0, 1, MODPROTO_BAD_BAUD}, OpenCase{1, 0, 8, 0, 1, MODPROTO_BAD_BAUD},
        OpenCase{1, 9600, 6, 0, 1, MODPROTO_BAD_DATA_BITS},
        OpenCase{1, 9600, 9, 0, 1, MODPROTO_BAD_DATA_BITS},
        OpenCase{1, 9600, 8, 5, 1, MODPROTO_BAD_PARITY},
        OpenCase{1, 9600, 8, 0, 3, MODPROTO_BAD_STOP_BITS},
        // the order of the checks: port before baud before data bits ...
        OpenCase{7, 14400, 6, 5, 3, MODPROTO_BAD_PORT_NUMBER},
        OpenCase{2, 14400, 6, 5, 3, MODPROTO_BAD_BAUD},
        OpenCase{1, 9600, 6, 5, 3, MODPROTO_BAD_DATA_BITS},
        OpenCase{1, 9600, 8, 5, 3, MODPROTO_BAD_PARITY}),
    openCaseName);

// The record as the protocol object keeps it, reached through the library's
// own classes.
class ChannelRecord : public ::testing::Test {
protected:
    // Members are built in declaration order, so peer exists before com1 reads its slave path. The
    // TASCII object is used directly, without going through ProtocolSwitch.
    ChannelRecord() : com1(1, peer.slavePath()) { proto.ProtocolInit(); }
    // Closes with handle 0. ClosePort's own test shows that the handle argument does not pick the
    // port. The result is ignored because some tests leave nothing open.
    ~ChannelRecord() override {
        int32_t r;
        proto.ClosePort(0, &r);
        proto.ProtocolDone();
    }
    // Every open uses port 1 with 8 data bits. Only the arguments that the tests vary are exposed.
    intptr_t open(int32_t baud, uint8_t parity, uint8_t stopBits, int32_t timeout, int32_t& r) {
        return proto.OpenPort(1, baud, 8, parity, stopBits, timeout, &r);
    }
    PtyPeer peer;
    ScopedComPort com1;
    modproto::TASCII proto;
};

// Each pass reopens on the same object, and the value read back is the clamped one: 0 and -7
// become 2, 2 and 100 are kept as given, and 5000 becomes 1000.
TEST_F(ChannelRecord, ReadTimeOutIsClampedToTwoToThousandMs) {
    int32_t r = -1;
    for (auto [given, kept] : {std::pair{0, 2u}, {-7, 2u}, {2, 2u}, {100, 100u}, {5000, 1000u}}) {
        open(9600, 0, 1, given, r);
        ASSERT_EQ(r, MODPROTO_OK);
        EXPECT_EQ(proto.channel()->readTimeoutMs(), kept) << given;
    }
}

// The stored stop-bit code and the CSTOPB flag follow the parity argument rather than stopBits.
// Parity 2 with stopBits 0 gives code 2 and two stop bits, and parity 0 with stopBits 2 gives code
// 0 and one stop bit. Because parity 3 and 4 keep the earlier code, the list order matters: {3,…}
// follows {1,…} and expects 1, and {4,…} follows {0,…} and expects 0.
TEST_F(ChannelRecord, StopBitsFollowTheParityArgument) {
    struct Case {
        uint8_t parity, stopBits, code;
        bool twoOnLine;
    };
    // mark/space (3, 4) keep the code stored before
    for (Case c : {Case{2, 0, 2, true}, Case{0, 2, 0, false}, Case{1, 0, 1, true},
                   Case{3, 0, 1, true}, Case{0, 1, 0, false}, Case{4, 2, 0, false}}) {
        int32_t r = -1;
        open(9600, c.parity, c.stopBits, 50, r);
        ASSERT_EQ(r, MODPROTO_OK);
        EXPECT_EQ(proto.channel()->stopBitCode(), c.code) << int(c.parity);
        // Reads the settings back from the terminal side, which shows what the library actually
        // set on the line.
        termios tio = peer.slaveSettings();
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoOnLine) << int(c.parity);
        // (a pseudo-terminal forces 8 data bits without parity, so those are
        // checked on the record only)
        EXPECT_EQ(proto.channel()->parityCode(), c.parity);
    }
}

// Expects a raw line at 19200 baud: 8 data bits, no RTS/CTS or XON/XOFF flow control, no CR
// translation or bit stripping, and no canonical mode or echo.
TEST_F(ChannelRecord, LineIsRawEightBitsAtTheChosenSpeedWithoutFlowControl) {
    int32_t r = -1;
    open(19200, 0, 1, 50, r);
    ASSERT_EQ(r, MODPROTO_OK);
    termios tio = peer.slaveSettings();
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
}

// The first open succeeds, so there is a live handle to check after the second, failing call.
TEST_F(ChannelRecord, FailedChecksKeepWhatEarlierStepsStored) {
    int32_t r = -1;
    open(9600, 0, 1, 50, r);
    ASSERT_EQ(r, MODPROTO_OK);
    const intptr_t h = proto.channel()->handle();
    // data bits 7 and parity 2 are stored before the stop-bit check fails
    proto.OpenPort(1, 2400, 7, 2, 9, 50, &r);
    // The checks run in the order port, baud, data bits, parity, stop bits. Stop bits 9 is the
    // first argument rejected, so 7 and 2 have already been stored.
    EXPECT_EQ(r, MODPROTO_BAD_STOP_BITS);
    EXPECT_EQ(proto.channel()->dataBits(), 7);
    EXPECT_EQ(proto.channel()->parityCode(), 2);
    EXPECT_EQ(proto.channel()->baud(), 9600) << "baud is stored only after every check";
    EXPECT_TRUE(proto.channel()->owns(h)) << "an argument failure leaves the open port open";
}

// The second open at 19200 must succeed on the device already held by this object, and the line
// must then run at the new speed.
TEST_F(ChannelRecord, ReopeningClosesTheOldPortAndAFailedOpenLosesIt) {
    int32_t r = -1;
    intptr_t first = open(9600, 0, 1, 50, r);
    ASSERT_EQ(r, MODPROTO_OK);
    intptr_t second = open(19200, 0, 1, 50, r);
    ASSERT_EQ(r, MODPROTO_OK) << "the same device opens again: the old handle was released first";
    termios tio = peer.slaveSettings();
    EXPECT_EQ(cfgetospeed(&tio), B19200);
    (void)first;

    // Remaps COM1 to a path that does not exist for the rest of the test, so the next open fails.
    ScopedComPort missing(1, "/nonexistent/tty-for-modproto-tests");
    EXPECT_EQ(open(9600, 0, 1, 50, r), 0);
    EXPECT_EQ(r, MODPROTO_OPEN_FAILED);
    // A failed open leaves the record with no handle, so the earlier handle is no longer owned and
    // a later close finds nothing.
    EXPECT_EQ(proto.channel()->handle(), modproto::TSerialChannel::kInvalidHandle);
    EXPECT_FALSE(proto.channel()->owns(second));
    proto.ClosePort(second, &r);
    EXPECT_EQ(r, MODPROTO_NOTHING_TO_CLOSE) << "a failed record behaves as closed";
}

// /dev/null opens but is not a terminal, and the test expects OpenPort to refuse it with handle 0.
TEST(OpenPort, RefusesADeviceThatIsNotATerminal) {
    ScopedComPort com1(1, "/dev/null");
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t r = -1;
    EXPECT_EQ(OpenPort(1, 9600, 8, 0, 1, 50, &r), 0);
    EXPECT_EQ(r, MODPROTO_OPEN_FAILED);
    ProtocolDone();
}

// Opening the same device from the second protocol object must fail while the first object still
// holds it.
TEST(OpenPort, DeviceIsHeldExclusively) {
    PtyPeer peer;
    ScopedComPort com1(1, peer.slavePath());
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t r = -1;
    modproto_handle ascii = OpenPort(1, 9600, 8, 0, 1, 50, &r);
    ASSERT_EQ(r, MODPROTO_OK);
    // The other protocol object has a record of its own; the device is taken.
    ProtocolSwitch(2);
    ProtocolInit();
    EXPECT_EQ(OpenPort(1, 9600, 8, 0, 1, 50, &r), 0);
    EXPECT_EQ(r, MODPROTO_OPEN_FAILED);
    ProtocolDone();
    // Switches back without calling ProtocolInit again. The first object's record still holds the
    // port, so the close succeeds.
    ProtocolSwitch(1);
    ClosePort(ascii, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    ProtocolDone();
}

// LibrarySession has a port open. A close with the unrelated handle 12345 still closes it and
// reports OK. A close with the real handle then reports nothing to close. ClosePort returns 0 both
// times.
TEST(ClosePort, ClosesTheRecordsPortWhateverHandleIsPassedAndThenReportsTen) {
    LibrarySession s(1);
    int32_t r = -1;
    EXPECT_EQ(ClosePort(12345, &r), 0);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(ClosePort(s.handle(), &r), 0);
    EXPECT_EQ(r, MODPROTO_NOTHING_TO_CLOSE);
}

// COM3 is remapped to a different peer on each pass, and the second open runs without a close in
// between. The byte must arrive at whichever peer is mapped at that open.
TEST(ClosePort, DeviceMappingIsReadAtEveryOpen) {
    PtyPeer a, b;
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t r = -1;
    for (PtyPeer* peer : {&a, &b}) {
        ScopedComPort com3(3, peer->slavePath());
        modproto_handle h = OpenPort(3, 9600, 8, 0, 1, 20, &r);
        ASSERT_EQ(r, MODPROTO_OK);
        uint8_t frame[] = {'X'};
        PSend(h, frame, 1, 0, &r);
        EXPECT_EQ(peer->receive(200), "X");
    }
    // A single close with handle 0 releases whichever port is still open.
    ClosePort(0, &r);
    ProtocolDone();
}

} // namespace
