// SPDX-License-Identifier: GPL-3.0-or-later
// A line whose device goes away (the far end of the pseudo-terminal closed,
// as an unplugged adapter vanishes): the call that meets the loss and every
// later call report 15, the port counts as closed, its lock file is gone, and
// the port opens again normally once a device is back. And a write the far
// end never drains gives up as a short write.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "channel/line_lock.h"
#include "library_session.h"
#include "modproto.h"
#include "scoped_lock_folder.h"

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

std::string lockFileOf(const ScopedLockFolder& folder, const PtyPeer& peer) {
    return folder.path() + "/" + modproto::TLineLock::lockName(peer.slavePath());
}

// Every kind of call after the loss: 15, outputs left alone, nothing to close.
void expectClosedForGood(modproto_handle h) {
    int32_t r = -1;
    uint8_t frame[8] = {'$', '0', '1', 'M', '\r'};
    PSend(h, frame, 5, 0, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN) << "PSend";
    uint8_t buffer[MODPROTO_READ_MAX];
    int32_t length = -5;
    r = -1;
    PRead(h, buffer, &length, 0, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN) << "PRead";
    EXPECT_EQ(length, -5);
    r = -1;
    Echo(h, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN) << "Echo";
    r = -1;
    HMIClearLcd(h, 1, 0, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN) << "HMIClearLcd";
    r = -1;
    EXPECT_EQ(ClosePort(h, &r), 0);
    EXPECT_EQ(r, MODPROTO_NOTHING_TO_CLOSE) << "the library closed the lost port itself";
}

// COM1 on a fresh device (the adapter plugged in again): it opens, and an
// exchange works on it.
void expectReopensNormally() {
    PtyPeer device;
    ScopedComPort com1(1, device.slavePath());
    int32_t r = -1;
    const modproto_handle h = OpenPort(1, 9600, 8, 0, 1, 300, &r);
    ASSERT_EQ(r, MODPROTO_OK);
    ASSERT_NE(h, 0);
    device.answerNextRequest("E");
    r = -1;
    Echo(h, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    ClosePort(h, &r);
    EXPECT_EQ(r, MODPROTO_OK);
}

TEST(LostLine, MidReadTheOperationReportsFifteenAndThePortIsClosed) {
    ScopedLockFolder locks;
    LibrarySession s(1, 1000);
    const std::string lockFile = lockFileOf(locks, s.peer());
    ASSERT_TRUE(std::filesystem::exists(lockFile));

    // The adapter goes while its module is half-way through the reply.
    std::thread unplug([&] {
        s.peer().receive(1000);
        s.peer().send("!01OPX");
        s.peer().hangUp();
    });
    char name[MODPROTO_TEXT_MAX] = {};
    int32_t r = -1;
    ReadModuleName(s.handle(), 1, name, 0, &r);
    unplug.join();
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN);
    EXPECT_EQ(name[0], '\0') << "no output from a lost line";
    EXPECT_FALSE(std::filesystem::exists(lockFile));

    expectClosedForGood(s.handle());
    expectReopensNormally();
}

TEST(LostLine, ExportedReadMeetsTheLossWhileListening) {
    LibrarySession s(2, 1000);
    std::thread unplug([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        s.peer().send("\x01\x06"); // the first bytes of an answer, then nothing
        s.peer().hangUp();
    });
    uint8_t buffer[MODPROTO_READ_MAX];
    int32_t length = -5;
    int32_t r = -1;
    PRead(s.handle(), buffer, &length, 0, &r);
    unplug.join();
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN);
    EXPECT_EQ(length, -5);
    expectClosedForGood(s.handle());
    expectReopensNormally();
}

// Between exchanges: whichever call comes first meets the loss.
struct FirstCall {
    const char* name;
    int protocol;
    std::function<int32_t(modproto_handle)> call;
};

void PrintTo(const FirstCall& c, std::ostream* os) {
    *os << c.name;
}

class LostBetweenExchanges : public ::testing::TestWithParam<FirstCall> {};

TEST_P(LostBetweenExchanges, TheFirstCallReportsFifteenAndSoDoesEveryLaterOne) {
    ScopedLockFolder locks;
    const FirstCall& c = GetParam();
    LibrarySession s(c.protocol, 200);
    const std::string lockFile = lockFileOf(locks, s.peer());
    s.peer().hangUp();
    EXPECT_EQ(c.call(s.handle()), MODPROTO_PORT_NOT_OPEN);
    EXPECT_FALSE(std::filesystem::exists(lockFile));
    expectClosedForGood(s.handle());
    expectReopensNormally();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, LostBetweenExchanges,
    ::testing::Values(FirstCall{"PSend", 1,
                                [](modproto_handle h) {
                                    int32_t r = -1;
                                    uint8_t frame[8] = {'$', '0', '1', 'M', '\r'};
                                    PSend(h, frame, 5, 0, &r);
                                    return r;
                                }},
                      FirstCall{"PRead", 1,
                                [](modproto_handle h) {
                                    int32_t r = -1, length = 0;
                                    uint8_t buffer[MODPROTO_READ_MAX];
                                    PRead(h, buffer, &length, 0, &r);
                                    return r;
                                }},
                      FirstCall{"DconOperation", 1,
                                [](modproto_handle h) {
                                    int32_t r = -1;
                                    char name[MODPROTO_TEXT_MAX] = {};
                                    ReadModuleName(h, 1, name, 0, &r);
                                    return r;
                                }},
                      FirstCall{"ModbusOperation", 2,
                                [](modproto_handle h) {
                                    int32_t r = -1;
                                    uint8_t bits = 0;
                                    HMIReadDI(h, 1, &bits, 0, &r);
                                    return r;
                                }}),
    [](const ::testing::TestParamInfo<FirstCall>& info) { return std::string(info.param.name); });

// The far end takes nothing (its input is full and it never reads): the write
// ends as a short write after about twice the frame's wire time, not seconds,
// and the line stays usable once the far end drains.
TEST(UndrainedLine, AWriteGivesUpAsAShortWriteAndTheLineStaysOpen) {
    LibrarySession s(1, 50, 115200);
    const int fd = static_cast<int>(s.handle()); // the handle is the open device
    char filler[1024];
    std::memset(filler, 'x', sizeof filler);
    // Non-blocking: full once EAGAIN. But the pseudo-terminal moves bytes on
    // to the far side's input queue in the background, and small writes still
    // find room in its spare buffers after a large one was refused; so fill
    // with large and single-byte writes until a whole round, after the
    // background move has had time to settle, takes nothing.
    for (bool took = true; took;) {
        took = false;
        for (const std::size_t chunk : {sizeof filler, std::size_t{1}}) {
            while (::write(fd, filler, chunk) > 0)
                took = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    uint8_t frame[8] = {'$', '0', '1', 'M', '\r'};
    int32_t r = -1;
    const auto began = Clock::now();
    PSend(s.handle(), frame, 5, 0, &r);
    const auto took = Clock::now() - began;
    EXPECT_EQ(r, MODPROTO_SHORT_WRITE);
    EXPECT_LT(took, std::chrono::milliseconds(1000));

    while (!s.peer().receive(0, 20).empty()) {
    }
    uint8_t again[8] = {'$', '0', '1', 'M', '\r'};
    r = -1;
    PSend(s.handle(), again, 5, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(s.peer().receive(200), "$01M\r");
}

} // namespace
