// SPDX-License-Identifier: GPL-3.0-or-later
// Why an open failed, as the library saw it (modproto_ext.h): one kind for
// each cause, with what a user needs to be told, from the step that failed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "channel/network_line.h"
#include "modproto.h"
#include "modproto_ext.h"
#include "pty_peer.h"
#include "scoped_lock_folder.h"
#include "sleeping_lock_owner.h"

using namespace testsupport;

namespace {

// Opens COM1 (DCON, 9600 8N1) on whatever it stands for; the failure record.
modproto_open_failure openFails() {
    // ProtocolSwitch returns 1 once protocol 1 is accepted, and ProtocolInit must follow before
    // OpenPort.
    EXPECT_EQ(ProtocolSwitch(1), 1);
    ProtocolInit();
    int32_t result = -1;
    const modproto_handle h = OpenPort(1, 9600, 8, 0, 1, 100, &result);
    modproto_open_failure failure{};
    // Preset to -1, so the EXPECT shows that modproto_last_open_failure both fills the record and
    // returns the same kind.
    failure.kind = -1;
    EXPECT_EQ(modproto_last_open_failure(&failure), failure.kind);
    // Only a handle that opened is closed. After this, result holds ClosePort's 0 instead of
    // OpenPort's result, which the check below relies on.
    if (h != 0) ClosePort(h, &result);
    ProtocolDone();
    EXPECT_EQ(result, h != 0 ? 0 : MODPROTO_OPEN_FAILED);
    return failure;
}

std::string temporaryPath(const char* name) {
    // Appends the test process's PID to the temporary folder and name, so parallel runs of the
    // suite do not share a path.
    return ::testing::TempDir() + name + std::to_string(getpid());
}

TEST(OpenFailure, AMissingDeviceIsMissing) {
    const std::string path = temporaryPath("no-such-device-");
    ScopedComPort com1(1, path);
    const modproto_open_failure why = openFails();
    EXPECT_EQ(why.kind, MODPROTO_OPEN_MISSING);
    EXPECT_EQ(why.port, 1);
    EXPECT_EQ(why.line, path);
    EXPECT_NE(std::string(why.text).find("does not exist"), std::string::npos) << why.text;
}

TEST(OpenFailure, ARegularFileIsNotASerialPort) {
    const std::string path = temporaryPath("regular-file-");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    ScopedComPort com1(1, path);
    const modproto_open_failure why = openFails();
    EXPECT_EQ(why.kind, MODPROTO_OPEN_NOT_SERIAL);
    // file_type carries the S_IFMT bits of the path's stat mode, here S_IFREG for a plain file.
    EXPECT_EQ(why.file_type, static_cast<uint32_t>(S_IFREG));
    EXPECT_NE(std::string(why.text).find("a regular file"), std::string::npos) << why.text;
    ::unlink(path.c_str());
}

// Opened by a user without rights to the device: the test itself when it
// is not root, else a child that has given root up for nobody's ids.
modproto_open_failure openFailsWithoutRights(const std::string& device) {
    ScopedComPort com1(1, device);
    // Root could open any device, so only a non-root run opens in-process. A root run forks and
    // drops privileges in the child.
    if (geteuid() != 0) return openFails();
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        modproto_open_failure why{};
        why.kind = -1;
        // setgroups and setgid must come before setuid, because once the uid is no longer root the
        // process cannot change its groups. If any of the three fails, the record keeps kind -1.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            ProtocolSwitch(1);
            ProtocolInit();
            int32_t result = -1;
            if (OpenPort(1, 9600, 8, 0, 1, 100, &result) == 0) modproto_last_open_failure(&why);
        }
        (void)!::write(report[1], &why, sizeof why);
        // _exit keeps the child from running the parent's atexit handlers and static destructors,
        // including the test framework's own.
        _exit(0);
    }
    ::close(report[1]);
    modproto_open_failure why{};
    why.kind = -1;
    EXPECT_EQ(::read(report[0], &why, sizeof why), static_cast<ssize_t>(sizeof why));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return why;
}

TEST(OpenFailure, ADeviceWithoutPermissionNamesItsGroup) {
    PtyPeer peer;
    // Mode 0600 removes group access, so the failure reports the device's group as the one to
    // join. The test compares it with st_gid below.
    ASSERT_EQ(::chmod(peer.slavePath().c_str(), 0600), 0); // its owner only
    const modproto_open_failure why = openFailsWithoutRights(peer.slavePath());
    EXPECT_EQ(why.kind, MODPROTO_OPEN_PERMISSION);
    EXPECT_EQ(why.error, EACCES);
    struct stat info {};
    ASSERT_EQ(::stat(peer.slavePath().c_str(), &info), 0);
    EXPECT_EQ(why.group_id, info.st_gid);
}

TEST(OpenFailure, ALockOfALiveProcessNamesItsPid) {
    ScopedLockFolder locks;
    PtyPeer peer;
    SleepingLockOwner owner(peer.slavePath());
    ScopedComPort com1(1, peer.slavePath());
    const modproto_open_failure why = openFails();
    EXPECT_EQ(why.kind, MODPROTO_OPEN_LOCKED);
    // The PID of the live lock owner is reported both in the failure record and by
    // modproto_lock_holder.
    EXPECT_EQ(why.lock_pid, owner.pid());
    EXPECT_EQ(modproto_lock_holder(peer.slavePath().c_str()), owner.pid());
}

TEST(OpenFailure, ADeviceHeldForExclusiveUseIsBusy) {
    PtyPeer peer;
    // Another program holding the device node, as the library itself does.
    const int holder = ::open(peer.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // LOCK_NB makes flock fail at once instead of waiting if the device is already locked.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    ScopedComPort com1(1, peer.slavePath());
    const modproto_open_failure why = openFails();
    EXPECT_EQ(why.kind, MODPROTO_OPEN_BUSY);
    ::close(holder);
    // With only a flock and no lock file, modproto_lock_holder reports no holder, 0.
    EXPECT_EQ(modproto_lock_holder(peer.slavePath().c_str()), 0);
}

TEST(OpenFailure, AClosedTcpPortIsRefused) {
    // A loopback port that was just free: nothing listens there.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size), 0);
    ::close(s);
    const std::string line = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    ScopedComPort com1(1, line);
    const modproto_open_failure why = openFails();
    EXPECT_EQ(why.kind, MODPROTO_OPEN_REFUSED);
    EXPECT_EQ(why.error, ECONNREFUSED);
    EXPECT_EQ(why.line, line);
}

TEST(OpenFailure, AMalformedAddressIsNoAddress) {
    // The bracket of the IPv6 literal is never closed.
    ScopedComPort com1(1, "rfc2217://[::1:7000");
    EXPECT_EQ(openFails().kind, MODPROTO_OPEN_BAD_ADDRESS);
}

TEST(OpenFailure, ASoundOpenClearsTheRecordAndABadArgumentIsOneOfItsOwn) {
    PtyPeer peer;
    ScopedComPort com1(1, peer.slavePath());
    EXPECT_EQ(openFails().kind, MODPROTO_OPEN_SUCCEEDED);
    ASSERT_EQ(ProtocolSwitch(1), 1);
    ProtocolInit();
    int32_t result = -1;
    // A baud rate of 1234 fails with BAD_BAUD and no handle. modproto_last_open_failure also
    // accepts a null record and still returns the kind.
    EXPECT_EQ(OpenPort(1, 1234, 8, 0, 1, 100, &result), 0);
    EXPECT_EQ(result, MODPROTO_BAD_BAUD);
    EXPECT_EQ(modproto_last_open_failure(nullptr), MODPROTO_OPEN_BAD_ARGUMENT);
    ProtocolDone();
}

// The network kinds that need a host this machine may not reach are
// told by the step and the error the open ended with.
TEST(OpenFailure, NetworkFailuresAreToldByStepAndError) {
    using Step = modproto::TNetworkLine::FailedStep;
    struct Case {
        Step step;
        int error;
        int32_t kind;
    };
    // A name-lookup failure gives NAME_NOT_FOUND whatever the error. After connect or port
    // control, specific errors give their own kinds, and any other error falls back to
    // NETWORK_ERROR.
    for (const Case& c : {Case{Step::NameLookup, EHOSTUNREACH, MODPROTO_OPEN_NAME_NOT_FOUND},
                          Case{Step::Connect, ECONNREFUSED, MODPROTO_OPEN_REFUSED},
                          Case{Step::Connect, ENETUNREACH, MODPROTO_OPEN_UNREACHABLE},
                          Case{Step::Connect, EHOSTUNREACH, MODPROTO_OPEN_UNREACHABLE},
                          Case{Step::Connect, ETIMEDOUT, MODPROTO_OPEN_TIMED_OUT},
                          Case{Step::Connect, EACCES, MODPROTO_OPEN_NETWORK_ERROR},
                          Case{Step::PortControl, ETIMEDOUT, MODPROTO_OPEN_TIMED_OUT},
                          Case{Step::PortControl, EPROTONOSUPPORT, MODPROTO_OPEN_SERVER_REFUSED},
                          Case{Step::PortControl, ECONNRESET, MODPROTO_OPEN_NETWORK_ERROR}})
        EXPECT_EQ(modproto::networkFailureKind(c.step, c.error), c.kind)
            << static_cast<int>(c.step) << " " << c.error;
}

TEST(PortSettings, ASetLineAndOptionsWinOverTheEnvironmentUntilForgotten) {
    PtyPeer peer;
    // The environment maps COM1 to a device that does not exist, so only the line set in code can
    // make the open succeed.
    ScopedComPort com1(1, "/dev/no-such-device");
    char line[64] = {};
    EXPECT_EQ(modproto_set_port_line(1, peer.slavePath().c_str()), 0);
    // The return value is the length of the line written into the buffer.
    EXPECT_EQ(modproto_port_line(1, line, sizeof line),
              static_cast<int32_t>(peer.slavePath().size()));
    EXPECT_EQ(std::string(line), peer.slavePath());
    EXPECT_EQ(openFails().kind, MODPROTO_OPEN_SUCCEEDED);

    // A null line forgets the setting, and COM1 goes back to the environment's device.
    EXPECT_EQ(modproto_set_port_line(1, nullptr), 0);
    modproto_port_line(1, line, sizeof line);
    EXPECT_EQ(std::string(line), "/dev/no-such-device");
    EXPECT_EQ(openFails().kind, MODPROTO_OPEN_MISSING);

    // Each option as its variable sets it, a setting that wins over the
    // variable, and the variable again once the setting is forgotten. The
    // late-answer guard is the one option that is on unless turned off.
    struct OptionCase {
        int32_t option;
        const char* variable;
        const char* value;
        int32_t byDefault, byVariable;
    };
    // For each option, the check passes through four states: the value by default, the value from
    // the variable, a setting made in code that wins over the variable, and -1, which forgets the
    // setting so the variable applies again.
    for (const OptionCase& c :
         {OptionCase{MODPROTO_OPTION_ECHO_SUPPRESSION, "MODPROTO_ECHO1", "1", 0, 1},
          OptionCase{MODPROTO_OPTION_LATE_ANSWER_GUARD, "MODPROTO_LATE_GUARD1", "0", 1, 0}}) {
        EXPECT_EQ(modproto_port_option(1, c.option), c.byDefault) << c.variable;
        ScopedVariable variable(c.variable, c.value);
        EXPECT_EQ(modproto_port_option(1, c.option), c.byVariable) << c.variable;
        EXPECT_EQ(modproto_set_port_option(1, c.option, c.byDefault), 0) << c.variable;
        EXPECT_EQ(modproto_port_option(1, c.option), c.byDefault) << c.variable;
        EXPECT_EQ(modproto_set_port_option(1, c.option, -1), 0) << c.variable;
        EXPECT_EQ(modproto_port_option(1, c.option), c.byVariable) << c.variable;
    }
    // Querying port 5 gives -1. Setting a line or option on ports 5 and 0 gives 1, while a
    // 300-character line, an RS-485 value of 2, or an unknown option 99 gives 2.
    EXPECT_EQ(modproto_port_option(5, MODPROTO_OPTION_RS485), -1);
    EXPECT_EQ(modproto_set_port_line(5, "/dev/ttyS0"), 1);
    EXPECT_EQ(modproto_set_port_line(1, std::string(300, 'x').c_str()), 2);
    EXPECT_EQ(modproto_set_port_option(1, MODPROTO_OPTION_RS485, 2), 2);
    EXPECT_EQ(modproto_set_port_option(1, 99, 1), 2);
    EXPECT_EQ(modproto_set_port_option(0, MODPROTO_OPTION_RS485, 1), 1);
}

TEST(PortSettings, RS485SetFromCodeIsAskedOfTheDriver) {
    PtyPeer peer; // a pseudo-terminal has no RS-485 mode
    ScopedComPort com1(1, peer.slavePath());
    // A pseudo-terminal refuses the RS-485 mode, so requesting it makes the open fail. Setting -1
    // drops the request, and the same device then opens.
    ASSERT_EQ(modproto_set_port_option(1, MODPROTO_OPTION_RS485, 1), 0);
    EXPECT_EQ(openFails().kind, MODPROTO_OPEN_RS485_REFUSED);
    ASSERT_EQ(modproto_set_port_option(1, MODPROTO_OPTION_RS485, -1), 0);
    EXPECT_EQ(openFails().kind, MODPROTO_OPEN_SUCCEEDED);
}

TEST(LineKind, TheLibrarysGrammarIsTheOneTheProgramAsks) {
    char host[64] = {};
    uint16_t port = 0;
    // A plain path is a device. For network lines, host and port come out, and an IPv6 literal is
    // given without its brackets but with its zone suffix. Port 0 is malformed, and null outputs
    // are accepted for that call.
    EXPECT_EQ(modproto_line_kind("/dev/ttyUSB0", host, sizeof host, &port), MODPROTO_LINE_DEVICE);
    EXPECT_EQ(modproto_line_kind("rfc2217://box:4001", host, sizeof host, &port),
              MODPROTO_LINE_RFC2217);
    EXPECT_EQ(std::string(host), "box");
    EXPECT_EQ(port, 4001);
    EXPECT_EQ(modproto_line_kind("tcp://[fe80::1%eth0]:7000", host, sizeof host, &port),
              MODPROTO_LINE_TCP);
    EXPECT_EQ(std::string(host), "fe80::1%eth0");
    EXPECT_EQ(modproto_line_kind("tcp://box:0", nullptr, 0, nullptr), MODPROTO_LINE_MALFORMED);
}

} // namespace
