// SPDX-License-Identifier: GPL-3.0-or-later
// The driver modes asked for at open: low latency, which a pseudo-terminal
// (like many adapters) does not offer and which then changes nothing, and
// RS-485 direction control (MODPROTO_RS485n=1), which a pseudo-terminal
// refuses, so the open fails and leaves nothing behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "library_session.h"
#include "modproto.h"
#include "pty_peer.h"
#include "scoped_lock_folder.h"

using namespace testsupport;

namespace {

// Whether this process holds a descriptor of `device`.
bool heldOpen(const std::string& device) {
    const auto target = std::filesystem::canonical(device);
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(fd.path(), unreadable) == target) return true;
    }
    return false;
}

// What the driver of `device` says to `request`: true when it takes it.
template <typename Argument> bool driverTakes(const std::string& device, unsigned long request) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    Argument argument{};
    const bool taken = ioctl(fd, request, &argument) == 0;
    ::close(fd);
    return taken;
}

TEST(LowLatency, APseudoTerminalWithoutTheModeOpensAndExchangesAsBefore) {
    PtyPeer probe;
    ASSERT_FALSE(driverTakes<serial_struct>(probe.slavePath(), TIOCGSERIAL))
        << "this test needs a driver without the serial settings ioctls";
    LibrarySession s(1, 150);
    s.peer().answerNextRequest(dcon("!01NAME"));
    char name[MODPROTO_TEXT_MAX] = {};
    int32_t r = -1;
    ReadModuleName(s.handle(), 1, name, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_STREQ(name, "NAME");
    EXPECT_EQ(s.peer().receive(50), dcon("$01M"));
}

struct Rs485Case {
    const char* value;
    int32_t result;
};

class Rs485Request : public ::testing::TestWithParam<Rs485Case> {};

TEST_P(Rs485Request, OnlyOneAsksAndARefusingDriverFailsTheOpenCleanly) {
    const Rs485Case c = GetParam();
    PtyPeer peer;
    ASSERT_FALSE(driverTakes<serial_rs485>(peer.slavePath(), TIOCSRS485))
        << "this test needs a driver that refuses RS-485 mode";
    ScopedLockFolder locks;
    ScopedComPort com1(1, peer.slavePath());
    ASSERT_EQ(ProtocolSwitch(1), 1);
    ProtocolInit();
    int32_t r = -1;
    modproto_handle h;
    {
        ScopedVariable rs485("MODPROTO_RS4851", c.value);
        h = OpenPort(1, 9600, 8, 0, 1, 50, &r);
    }
    EXPECT_EQ(r, c.result);
    if (c.result == MODPROTO_OPEN_FAILED) {
        EXPECT_EQ(h, 0);
        EXPECT_FALSE(heldOpen(peer.slavePath())) << "the device was closed again";
        EXPECT_TRUE(std::filesystem::is_empty(locks.path())) << "the lock file was removed";
        ClosePort(h, &r);
        EXPECT_EQ(r, MODPROTO_NOTHING_TO_CLOSE);
        // Neither the exclusive use nor the lock outlives the failed open.
        h = OpenPort(1, 9600, 8, 0, 1, 50, &r);
        EXPECT_EQ(r, MODPROTO_OK) << "the same device opens without the option";
    } else {
        EXPECT_GT(h, 2);
        EXPECT_TRUE(heldOpen(peer.slavePath()));
    }
    ClosePort(h, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    ProtocolDone();
}

INSTANTIATE_TEST_SUITE_P(Values, Rs485Request,
                         ::testing::Values(Rs485Case{"1", MODPROTO_OPEN_FAILED},
                                           Rs485Case{"0", MODPROTO_OK}, Rs485Case{"", MODPROTO_OK},
                                           Rs485Case{"yes", MODPROTO_OK}),
                         [](const ::testing::TestParamInfo<Rs485Case>& info) {
                             return std::string("Value_") +
                                    (*info.param.value ? info.param.value : "empty");
                         });

} // namespace
