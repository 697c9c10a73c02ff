// SPDX-License-Identifier: GPL-3.0-or-later
// The listener on real descriptors: a pseudo-terminal whose far end records
// every byte the listener's side writes (there must be none, though the
// terminal starts out cooked and echoing), a TCP server that checks the
// same, a line that ends, and the reasons a line cannot be listened to.
#include <buslisten/bus_listener.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "pty_peer.h" // ScopedVariable

using namespace buslisten;

namespace {

// Appends the MODBUS RTU CRC-16 to `frame`: the register starts at 0xFFFF and each byte is folded
// in low bit first with the reflected polynomial 0xA001.
std::string rtu(std::string frame) {
    uint16_t crc = 0xFFFF;
    for (unsigned char c : frame) {
        crc ^= c;
        // One step per bit: shift right, and when the bit shifted out was 1, XOR in 0xA001.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    // The CRC goes on the wire low byte first, then high byte, as MODBUS RTU orders it.
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);
    return frame;
}

// A short or failed write fails the test; ASSERT only leaves this helper, so the caller runs on
// and its own checks then fail.
void writeAll(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Everything `fd` gives within `ms`.
std::string drain(int fd, int ms) {
    // Keeps reading until the deadline, even after bytes arrive, so a late write within `ms` is
    // still caught; an empty result means nothing came at all.
    std::string bytes;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // A poll time-out or an event other than input only skips to the next 10 ms slice; it
        // never ends the wait early.
        if (poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of file or a read error (e.g. the other side closed) ends the drain before the
        // deadline.
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Listens until `count` frames are heard or 3 s have passed.
Heard listenFor(BusListener& listener, std::size_t count) {
    // readAvailable runs only when poll reports input, but tick runs on every 20 ms round, input
    // or not; the caller checks the frame count to tell success from the 3 s limit.
    Heard heard;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (heard.frames.size() < count && std::chrono::steady_clock::now() < until) {
        pollfd p{listener.fd(), POLLIN, 0};
        if (poll(&p, 1, 20) > 0) listener.readAvailable(heard);
        listener.tick(heard);
    }
    return heard;
}

// A pseudo-terminal as a fresh one is: cooked, echoing.
struct CookedPty {
    // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    std::string slave;
    // The slave path cannot be opened until grantpt and unlockpt succeed; ptsname_r then gives the
    // name the listener opens.
    CookedPty() {
        char name[128];
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            ptsname_r(master, name, sizeof name) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave = name;
    }
    ~CookedPty() { ::close(master); }
};

} // namespace

// The master side plays the bus: whatever is written to it reaches the listener through the slave,
// and whatever the listener's side puts out, echo included, would come back on the master.
TEST(ListenLine, APseudoTerminalIsHeardAndNeverWrittenTo) {
    CookedPty pty;
    // Function 3 from address 0 for two registers; the reply carries the register values 000D and
    // 000A.
    const std::string request = rtu(std::string("\x01\x03\x00\x00\x00\x02", 6));
    const std::string reply = rtu(std::string("\x01\x03\x04\x00\x0D\x00\x0A", 7));
    LineSettings settings;
    settings.baud = 19200;
    BusListener listener(ListenLine::open(pty.slave, settings), Protocol::Modbus);
    EXPECT_EQ(listener.line().kind(), ListenLine::Kind::LocalDevice);
    // CR (0D) and LF (0A) in the data: a cooked line would translate them.
    writeAll(pty.master, request);
    writeAll(pty.master, reply);
    // Two frames are expected: the request, then its reply.
    const Heard heard = listenFor(listener, 2);
    ASSERT_EQ(heard.frames.size(), 2u);
    EXPECT_EQ(heard.frames[0].bytes, request);
    EXPECT_EQ(heard.frames[1].bytes, reply);
    // The reply is tied to the request by the request's frame number.
    EXPECT_EQ(heard.frames[1].requestNumber, heard.frames[0].number);
    // Echo is on by default on a fresh terminal, so silence here means the listener's side of the
    // line put out nothing.
    EXPECT_EQ(drain(pty.master, 200), "") << "the listener wrote to the line";
}

TEST(ListenLine, ANetworkLineIsHeardAndNeverWrittenTo) {
    // Port 0 in the zeroed address lets the kernel choose a free port; getsockname reads back the
    // one it chose.
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(listen(server, 1), 0);
    const std::string url = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    // No protocol is given, so the listener must work it out from the traffic; it is checked as
    // DCON below.
    BusListener listener(ListenLine::open(url, LineSettings{}), std::nullopt);
    EXPECT_EQ(listener.line().kind(), ListenLine::Kind::RawTcp);
    const int client = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(client, 0);
    // Two DCON request/reply pairs, for addresses 01 and 02: four frames.
    const std::string dcon = "$01M\r!01OPXDISP\r$02M\r!02QLEX-ADC\r";
    writeAll(client, dcon);
    const Heard heard = listenFor(listener, 4);
    ASSERT_EQ(heard.frames.size(), 4u);
    EXPECT_EQ(listener.protocol(), Protocol::Dcon);
    EXPECT_EQ(heard.frames[3].bytes, "!02QLEX-ADC\r");
    EXPECT_EQ(drain(client, 200), "") << "the listener wrote to the server";

    // The server goes: the line has ended.
    ::close(client);
    // Only readAvailable is called here: the line's end is seen through reads on the listener's
    // descriptor after the server side closes.
    Heard more;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!listener.ended() && std::chrono::steady_clock::now() < until) {
        pollfd p{listener.fd(), POLLIN, 0};
        if (poll(&p, 1, 20) > 0) listener.readAvailable(more);
    }
    EXPECT_TRUE(listener.ended());
    ::close(server);
}

TEST(ListenLine, TheReasonALineCannotBeListenedTo) {
    // mkdtemp replaces the XXXXXX in place, so `folder` then holds the real directory name.
    char folder[] = "/tmp/listen-line.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/plain";
    // An empty regular file: it exists but is not a serial device.
    std::fclose(std::fopen(file.c_str(), "w"));
    // A port nobody listens on.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 and closing right after leaves a port number that, with no listener on it,
    // refuses the connection.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    const std::string closedPort = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    CookedPty pty;
    // 12345 is not a standard rate, so opening the pseudo-terminal with it must fail.
    LineSettings odd;
    odd.baud = 12345;

    using Why = ListenError::Why;
    struct Case {
        std::string name;
        LineSettings settings;
        Why why;
        std::string reason;
    } cases[] = {
        {std::string(folder) + "/absent", {}, Why::NoSuchDevice, "no such device"},
        {file, {}, Why::NotSerial, "not a serial device"},
        {"rfc2217://127.0.0.1:7000", {}, Why::Rfc2217, "raw TCP port"},
        {"tcp://127.0.0.1", {}, Why::NotAnAddress, "not a network address"},
        {"tcp://127.0.0.1:70000", {}, Why::NotAnAddress, "not a network address"},
        {closedPort, {}, Why::Network, "refused"},
        {pty.slave, odd, Why::NoSuchRate, "no such rate"},
    };
    // Every case must throw ListenError; returning from open at all is a failure.
    for (const Case& c : cases) {
        try {
            ListenLine::open(c.name, c.settings);
            ADD_FAILURE() << c.name << " opened";
        } catch (const ListenError& e) {
            // Both the message text (by substring) and the machine-readable reason are checked.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.name << ": " << e.what();
            EXPECT_EQ(e.why(), c.why) << c.name;
        }
    }
    std::filesystem::remove_all(folder);
}

// COMn is looked up in the MODPROTO_COMn variable; an empty variable falls back to /dev/ttyS(n-1),
// so COM3 gives /dev/ttyS2; a path passes unchanged, and COM5, with no variable set here, comes
// back as given.
TEST(ListenLine, PortNamesAndFraming) {
    testsupport::ScopedVariable mapped("MODPROTO_COM2", "/dev/pts/77");
    testsupport::ScopedVariable unmapped("MODPROTO_COM3", "");
    EXPECT_EQ(resolvePortName("COM2"), "/dev/pts/77");
    EXPECT_EQ(resolvePortName("COM3"), "/dev/ttyS2");
    EXPECT_EQ(resolvePortName("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(resolvePortName("COM5"), "COM5");

    LineSettings settings;
    // 1 start bit + 7 data + 1 parity + 2 stop = 11 bits per character.
    EXPECT_TRUE(parseFraming("7E2", settings));
    EXPECT_EQ(settings.bitsPerCharacter(), 11);
    // Refused: an unknown parity letter, nine data bits, three stop bits, a missing stop count and
    // an empty string.
    for (const char* bad : {"8X1", "9N1", "8N3", "8N", ""})
        EXPECT_FALSE(parseFraming(bad, settings)) << bad;
}
