// SPDX-License-Identifier: GPL-3.0-or-later
// PSend, PRead and Echo on a real pseudo-terminal, DCON framing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "library_session.h"
#include "modproto.h"

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

// Fills the buffer with the sentinel 0xEE, calls PRead, then checks that the eight bytes past
// MODPROTO_READ_MAX still hold the sentinel, which proves PRead never writes beyond its limit. A
// length of zero or less gives an empty Bytes.
Bytes readReply(LibrarySession& s, uint8_t crc, int32_t& result, int32_t& length) {
    uint8_t buf[MODPROTO_READ_MAX + 8];
    std::memset(buf, 0xEE, sizeof buf);
    // Preset to a negative value, so a length PRead never set cannot pass for a real one.
    length = -5;
    PRead(s.handle(), buf, &length, crc, &result);
    for (std::size_t i = MODPROTO_READ_MAX; i < sizeof buf; ++i)
        EXPECT_EQ(buf[i], 0xEE) << "PRead wrote past 349 bytes";
    return length > 0 ? Bytes(reinterpret_cast<char*>(buf), static_cast<std::size_t>(length))
                      : Bytes{};
}

TEST(PSend, WritesTheFrameAndInsertsTheChecksumWhenAsked) {
    LibrarySession s(1);
    int32_t r = -1;
    uint8_t plain[] = {'$', '0', '1', 'M', '\r'};
    PSend(s.handle(), plain, 5, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(s.peer().receive(200), "$01M\r");

    uint8_t framed[7] = {'$', '0', '1', 'M', '\r'};
    // With the checksum flag set, two hex digits go in before the carriage return, here
    // 0x24+0x30+0x31+0x4D = 0xD2, so the buffer needs 7 bytes for a 5-byte frame.
    PSend(s.handle(), framed, 5, 1, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(s.peer().receive(200), "$01MD2\r");
    EXPECT_EQ(std::memcmp(framed, "$01MD2\r", 7), 0) << "the caller's buffer holds the frame";
}

TEST(PSend, ChecksumIsInsertedEvenWhenThePortIsClosed) {
    ProtocolSwitch(1);
    ProtocolInit();
    uint8_t frame[7] = {'$', '0', '1', 'M', '\r'};
    int32_t r = -1;
    // Handle 0 fails with PORT_NOT_OPEN, but the frame in the caller's buffer has already been
    // given its checksum.
    PSend(0, frame, 5, 1, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN);
    EXPECT_EQ(std::memcmp(frame, "$01MD2\r", 7), 0);
    ProtocolDone();
}

TEST(PSendPRead, HandleZeroInvalidOrForeignReportsFifteenAndSendsNothing) {
    LibrarySession s(1);
    // Zero, -1, and one past the session's own handle, which this session never issued.
    for (modproto_handle h : {modproto_handle{0}, modproto_handle{-1}, s.handle() + 1}) {
        int32_t r = -1;
        uint8_t frame[] = {'A', '\r'};
        PSend(h, frame, 2, 0, &r);
        EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN) << h;
        uint8_t buf[MODPROTO_READ_MAX];
        int32_t length = 77;
        r = -1;
        PRead(h, buf, &length, 0, &r);
        EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN) << h;
        EXPECT_EQ(length, 77) << "a refused read leaves the length alone";
    }
    EXPECT_EQ(s.peer().receive(50), "");
}

TEST(PRead, SilenceReportsSeventeenAfterTheWholeWindow) {
    // The test expects a silent read to take at least the whole 80 ms before it reports NO_REPLY.
    LibrarySession s(1, 80);
    int32_t r = -1, length = -1;
    auto start = Clock::now();
    readReply(s, 0, r, length);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(80));
    EXPECT_EQ(r, MODPROTO_NO_REPLY);
    EXPECT_EQ(length, 0);
}

TEST(PRead, DeliversEverythingThatArrivedInTheWindow) {
    LibrarySession s(1);
    s.peer().send("!01AB\r");
    // The explicit length of 7 is needed because the literal holds a null byte.
    s.peer().send(Bytes("!02\0CD\r", 7)); // null bytes pass through
    int32_t r = -1, length = -1;
    Bytes got = readReply(s, 0, r, length);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(got, Bytes("!01AB\r!02\0CD\r", 13));
}

TEST(PRead, StopsAtThreeHundredFortyNineBytesAndLeavesTheRestForNextTime) {
    LibrarySession s(1);
    s.peer().send(Bytes(400, 'x'));
    int32_t r = -1, length = -1;
    EXPECT_EQ(readReply(s, 0, r, length).size(), 349u);
    EXPECT_EQ(r, MODPROTO_OK);
    // The 51 bytes left over from the first read (400 - 349) come back on the next call.
    EXPECT_EQ(readReply(s, 0, r, length).size(), 51u);
}

TEST(PRead, VerifiesAndStripsTheChecksum) {
    LibrarySession s(1);
    struct Case {
        Bytes reply;
        int32_t result;
        Bytes delivered;
    };
    // Only a correct checksum is stripped, for example 0x21+0x30+0x31+0x48+0x4D+0x49 = 0x160,
    // whose low byte gives "60". A wrong digit, a single digit, no checksum, or a frame too short
    // to hold one gives BAD_CHECKSUM, and the reply is delivered unchanged.
    for (const Case& c : {Case{"!01HMI60\r", MODPROTO_OK, "!01HMI\r"},
                          Case{"!01HMI61\r", MODPROTO_BAD_CHECKSUM, "!01HMI61\r"},
                          Case{"!01HMI6\r", MODPROTO_BAD_CHECKSUM, "!01HMI6\r"},
                          Case{"!01hmi\r", MODPROTO_BAD_CHECKSUM, "!01hmi\r"},
                          Case{"!\r", MODPROTO_BAD_CHECKSUM, "!\r"}}) {
        s.peer().send(c.reply);
        int32_t r = -1, length = -1;
        Bytes got = readReply(s, 1, r, length);
        EXPECT_EQ(r, c.result) << c.reply;
        EXPECT_EQ(got, c.delivered) << c.reply;
    }
}

TEST(Echo, PassesOnALoopedLineAndFailsOnSilenceOrAWrongByte) {
    LibrarySession s(1);
    int32_t r = -1;
    // Queues the byte that Echo expects to read back, as if the line looped it.
    s.peer().send("E"); // a converter that echoes what it sends
    Echo(s.handle(), &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(s.peer().receive(100), "E") << "only the first byte of the test text goes out";

    // Nothing is queued this time, so the call reports NO_REPLY.
    Echo(s.handle(), &r);
    EXPECT_EQ(r, MODPROTO_NO_REPLY);

    // The first byte back differs from the one sent, which is enough for ECHO_FAILED.
    s.peer().send("?E");
    Echo(s.handle(), &r);
    EXPECT_EQ(r, MODPROTO_ECHO_FAILED);
}

} // namespace
