// SPDX-License-Identifier: GPL-3.0-or-later
// Why an open failed, as the library saw it, in the program's words.
#include "ports/network_address.h"
#include "ports/open_failure_reason.h"
#include "pty_peer.h"
#include "scoped_lock_folder.h"
#include "sleeping_lock_owner.h"

#include <gtest/gtest.h>
#include <modproto_ext.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Opens COM1 standing for `target` through the library; the program's
// reason for what the library recorded.
std::string Reason(const std::string& target, bool rs485 = false) {
    modproto_set_port_line(1, target.c_str());
    modproto_set_port_option(1, MODPROTO_OPTION_RS485, rs485 ? 1 : 0);
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t result = -1;
    // Port 1, 9600 baud, 8 data bits, no parity and one stop bit (the 8N1 the port setup test
    // names), with a 100 timeout; `result` is only a required out-parameter here, because the
    // reason comes from the failure record.
    const modproto_handle h = OpenPort(1, 9600, 8, 0, 1, 100, &result);
    // The record is zero-filled and then read right after the open and before any close, so it
    // describes this open attempt.
    modproto_open_failure failure{};
    modproto_last_open_failure(&failure);
    // A zero handle means nothing was opened, so a port is closed only when the open gave one
    // back.
    if (h != 0) ClosePort(h, &result);
    ProtocolDone();
    // A null line and option -1 hand COM1 back to the library's default, so one case's target
    // never leaks into the next.
    modproto_set_port_line(1, nullptr);
    modproto_set_port_option(1, MODPROTO_OPTION_RS485, -1);
    return openFailureReason(failure).toStdString();
}

// A record as the library fills it, for the kinds this machine cannot
// bring about (a user without rights, hosts it may not reach).
modproto_open_failure Record(int32_t kind, const char* line, const char* detail = "") {
    // Zero-filled, so every field not set here (group_id among them) starts at 0.
    modproto_open_failure failure{};
    failure.kind = kind;
    failure.port = 1;
    // snprintf truncates to the fixed array and always terminates it, so an overlong line cannot
    // overrun the field.
    std::snprintf(failure.line, sizeof failure.line, "%s", line);
    std::snprintf(failure.detail, sizeof failure.detail, "%s", detail);
    return failure;
}

// A folder of the test's own, removed with what is in it.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp needs a writable pattern ending in six X's and replaces them in place, so
        // `pattern` then holds the name of the folder it made.
        std::string pattern = std::filesystem::temp_directory_path() / "modtest-ports.XXXXXX";
        // Throwing keeps a test from running against a folder that does not exist.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code overload reports a failed removal instead of throwing, which must not
        // happen inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // file("") yields the folder path with a trailing slash, which the folder case below relies
    // on.
    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(DeviceFailureReason, NothingAtThePath) {
    ScratchFolder folder;
    const std::string path = folder.file("ttyUSB9");
    // Nothing is ever created under this name in a fresh folder, so the path cannot exist.
    EXPECT_EQ(Reason(path), "устройства " + path + " нет (адаптер не подключен или имя неверно)");
}

TEST(DeviceFailureReason, SomethingElseInTheDevicesPlace) {
    ScratchFolder folder;
    const std::string fifo = folder.file("fifo");
    // A FIFO, a regular file and a folder each get their own wording, checked in that order on
    // three paths in the same folder.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Reason(fifo), fifo + " — именованный канал (FIFO), а не последовательный порт");

    const std::string file = folder.file("plain");
    std::ofstream(file) << "not a device";
    EXPECT_EQ(Reason(file), file + " — обычный файл, а не последовательный порт");

    EXPECT_EQ(Reason(folder.file("")), folder.file("") + " — папка, а не последовательный порт");
}

TEST(DeviceFailureReason, CharacterDeviceThatIsNoTerminal) {
    // /dev/null is a character device that is not a terminal, which is the case this reason is
    // for.
    EXPECT_EQ(Reason("/dev/null"),
              "/dev/null — не последовательный порт (не терминальное устройство)");
}

TEST(DeviceFailureReason, UsableTerminalHasNoReason) {
    testsupport::ScopedLockFolder locks;
    testsupport::PtyPeer pty;
    // A successful open leaves an empty reason, not a message.
    EXPECT_EQ(Reason(pty.slavePath()), "");
}

TEST(DeviceFailureReason, LockOfALiveProcessNamesItsPidAndCommand) {
    testsupport::ScopedLockFolder locks;
    testsupport::PtyPeer pty;
    testsupport::SleepingLockOwner holder(pty.slavePath());
    EXPECT_EQ(Reason(pty.slavePath()), "порт " + pty.slavePath() +
                                           " занят другой программой: PID " +
                                           std::to_string(holder.pid()) + " (sleep)");

    // Once the owner is gone the lock is stale: the library takes it over, so
    // it is no reason.
    holder.stop();
    EXPECT_EQ(Reason(pty.slavePath()), "");
}

TEST(DeviceFailureReason, DeviceHeldExclusivelyIsBusy) {
    testsupport::ScopedLockFolder locks;
    testsupport::PtyPeer pty;
    // A second descriptor on the same slave takes an exclusive non-blocking flock, so the
    // library's own open finds the device held.
    const int holder = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Reason(pty.slavePath()),
              "устройство " + pty.slavePath() + " занято: его монопольно держит другая программа");
    // The descriptor is closed only after the check, so the lock is held for the whole open.
    close(holder);
}

TEST(DeviceFailureReason, PermissionDeniedNamesTheDevicesGroup) {
    // The library's own test opens as a user without rights; here the
    // record it then gives is put in words.
    const group* dialout = getgrnam("root");
    // Asserted so that `dialout` is never dereferenced when the group lookup fails.
    ASSERT_NE(dialout, nullptr);
    modproto_open_failure failure = Record(MODPROTO_OPEN_PERMISSION, "/dev/ttyUSB0");
    // The group id comes from the group database, so the reason is expected to name that group by
    // its name.
    failure.group_id = dialout->gr_gid;
    const std::string reason = openFailureReason(failure).toStdString();
    // `contains` is used because the reason carries more than this sentence; the re-login hint is
    // checked on its own below.
    EXPECT_TRUE(contains(reason, "нет прав на чтение и запись /dev/ttyUSB0. Устройство доступно "
                                 "группе root: пользователь должен входить в нее"))
        << reason;
    EXPECT_TRUE(contains(reason, "заново войти в систему")) << reason;
}

TEST(DeviceFailureReason, Rs485ModeRefusedByTheDriver) {
    testsupport::ScopedLockFolder locks;
    testsupport::PtyPeer pty; // a pseudo-terminal has no RS-485 mode
    EXPECT_EQ(Reason(pty.slavePath(), true),
              "драйвер устройства " + pty.slavePath() + " не поддерживает режим RS-485 (RTS)");
}

TEST(OpenFailureDetail, NamesThePortAndWhatItStandsFor) {
    modproto_open_failure failure = Record(MODPROTO_OPEN_MISSING, "/dev/ttyUSB7");
    failure.port = 3;
    // The detail prefixes "COMn (line): " to the reason; port 3 shows that the number comes from
    // the record.
    EXPECT_EQ(openFailureDetail(failure).toStdString(),
              "COM3 (/dev/ttyUSB7): устройства /dev/ttyUSB7 нет (адаптер не подключен или имя "
              "неверно)");
    // A succeeded record yields an empty detail, with no prefix either.
    EXPECT_EQ(openFailureDetail(Record(MODPROTO_OPEN_SUCCEEDED, "")), "");
}

TEST(NetworkFailureReason, KindsThisMachineCannotReach) {
    struct Case {
        int32_t kind;
        const char* detail;
        const char* reason;
    };
    // All three cases share one address: the first two name only the host, and a server refusal
    // names the full address and appends the detail.
    for (const Case& c :
         {Case{MODPROTO_OPEN_NAME_NOT_FOUND, "", "имя узла gw.example не найдено"},
          Case{MODPROTO_OPEN_UNREACHABLE, "",
               "узел gw.example недоступен: нет пути к нему по сети"},
          Case{MODPROTO_OPEN_SERVER_REFUSED, "the server set 300 bit/s",
               "сервер rfc2217://gw.example:4001 не настроил линию: the server set 300 bit/s"}}) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(
            openFailureReason(Record(c.kind, "rfc2217://gw.example:4001", c.detail)).toStdString(),
            c.reason);
    }
}

namespace {

// A loopback TCP socket bound to a free port of `family`; listening or not.
class LoopbackSocket {
public:
    LoopbackSocket(int family, bool listening) {
        // SOCK_CLOEXEC keeps the descriptor out of any process the test starts.
        fd_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // sockaddr_storage fits either family; the port is left 0 so bind picks a free one.
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *v4;
        } else {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof *v6;
        }
        // Any failing step returns with port_ still 0; without listen(), connections to the bound
        // port are refused.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            (listening && listen(fd_, 1) != 0) ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // getsockname has read back the port the kernel chose, and ntohs turns it from network
        // order into a number.
        port_ = ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                        : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    ~LoopbackSocket() {
        if (fd_ >= 0) close(fd_);
    }
    // 0 when the socket could not be made (no IPv6 on this machine).
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace

// A bound socket that does not listen answers a connection with a reset.
TEST(NetworkFailureReason, RefusedLoopbackPort) {
    LoopbackSocket closed(AF_INET, false);
    ASSERT_NE(closed.port(), 0);
    const std::string port = std::to_string(closed.port());
    EXPECT_EQ(Reason("tcp://127.0.0.1:" + port),
              "узел 127.0.0.1 отклонил соединение с портом " + port + ": там не запущен сервер");
    // A host given by name appears in the reason as written.
    EXPECT_TRUE(contains(Reason("rfc2217://localhost:" + port), "узел localhost отклонил"));

    LoopbackSocket closed6(AF_INET6, false);
    // The IPv4 checks above still count when this machine has no IPv6 loopback.
    if (closed6.port() == 0) GTEST_SKIP() << "no IPv6 loopback here";
    const std::string port6 = std::to_string(closed6.port());
    EXPECT_EQ(Reason("tcp://[::1]:" + port6),
              "узел ::1 отклонил соединение с портом " + port6 + ": там не запущен сервер");
}

TEST(NetworkFailureReason, ServerThatAcceptsHasNoReason) {
    LoopbackSocket server(AF_INET, true);
    ASSERT_NE(server.port(), 0);
    // A listening socket accepts the connection, so the open succeeds and there is no reason.
    EXPECT_EQ(Reason("tcp://127.0.0.1:" + std::to_string(server.port())), "");
}

TEST(NetworkFailureReason, MalformedAddressIsSaid) {
    // The port is missing, so the address is not recognised.
    EXPECT_EQ(Reason("tcp://127.0.0.1"),
              "адрес tcp://127.0.0.1 не распознан: ожидается rfc2217://узел:порт или "
              "tcp://узел:порт (адрес IPv6 в квадратных скобках)");
}

TEST(NetworkAddress, Forms) {
    struct Case {
        const char* text;
        bool network;
        bool valid;
        const char* scheme;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"tcp://127.0.0.1:4001", true, true, "tcp", "127.0.0.1", 4001},
        {"RFC2217://bench-gw:2217", true, true, "rfc2217", "bench-gw", 2217},
        {"tcp://[::1]:502", true, true, "tcp", "::1", 502},
        {"tcp://::1:502", true, false, "", "", 0},     // IPv6 needs brackets
        {"tcp://127.0.0.1:0", true, false, "", "", 0}, // no port 0
        {"tcp://127.0.0.1:65536", true, false, "", "", 0},
        {"tcp://host", true, false, "", "", 0},
        {"/dev/ttyUSB0", false, false, "", "", 0},
        {"telnet://host:23", false, false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isNetworkAddress(text), c.network);
        const std::optional<NetworkAddress> address = parseNetworkAddress(text);
        // ASSERT ends the whole test at the first case whose validity differs, so no field is read
        // from an empty optional.
        ASSERT_EQ(address.has_value(), c.valid);
        if (!address) continue;
        EXPECT_EQ(address->scheme.toStdString(), c.scheme);
        EXPECT_EQ(address->host.toStdString(), c.host);
        EXPECT_EQ(address->port, c.port);
    }
}
