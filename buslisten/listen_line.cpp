// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/listen_line.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

// The termios constants of the rates, shared header-only with the library;
// the listener links nothing of it.
#include "channel/termios_speed.h"

namespace buslisten {

namespace {

constexpr int kConnectTimeoutMs = 2000;

std::string errnoText(int error) {
    return std::strerror(error);
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Opens read-only and non-blocking, sets the line raw at the requested rate and framing, and
// returns the descriptor; every failure after the open closes it before throwing. `lowLatencySet`
// ends true only when this call itself switched the low-latency flag on, so closing undoes just
// that change.
int openDevice(const std::string& path, const LineSettings& settings, bool& lowLatencySet) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        using Why = ListenError::Why;
        // Common open errors get their own reason; any other errno goes out as Other, with the
        // system's text as detail.
        if (error == ENOENT) throw ListenError(Why::NoSuchDevice, path, "no such device");
        if (error == EACCES)
            throw ListenError(Why::NoPermission, path,
                              "no permission to read it (is the user in the device's group, "
                              "commonly dialout?)");
        if (error == EBUSY)
            throw ListenError(Why::Busy, path, "held exclusively by another program");
        throw ListenError(Why::Other, path, errnoText(error), errnoText(error));
    }
    // Closes the descriptor and throws, so no step after a failed check runs.
    const auto fail = [&](ListenError::Why why, const std::string& text) {
        ::close(fd);
        throw ListenError(why, path, text, text);
    };
    using Why = ListenError::Why;
    if (!isatty(fd)) fail(Why::NotSerial, "not a serial device");
    const speed_t speed = modproto::termiosSpeed(settings.baud);
    // B0 from termiosSpeed is taken as a rate the line cannot be set to.
    if (speed == B0) fail(Why::NoSuchRate, "no such rate: " + std::to_string(settings.baud));
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) fail(Why::Other, errnoText(errno));
    cfmakeraw(&tio);
    // Software flow control and input parity checking are off, so every byte on the line reaches
    // the reader as received.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // Indexed by dataBits - 5, so 8 picks CS8; open has already kept dataBits within 5 to 8.
    // CLOCAL ignores the modem lines and CREAD turns the receiver on.
    tio.c_cflag |= kSizes[settings.dataBits - 5] | CLOCAL | CREAD;
    if (settings.parity != 'N') tio.c_cflag |= PARENB | (settings.parity == 'O' ? PARODD : 0);
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    // No byte is awaited: with nothing there a read says so at once.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) fail(Why::Other, errnoText(errno));
    tcflush(fd, TCIFLUSH); // what arrived before listening began is stale
    // Bytes as they come, not held for a USB adapter's latency timer.
    serial_struct serial{};
    lowLatencySet = false;
    // The flag is only set when it is not already on, so a line that was already in low latency
    // keeps it at close.
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0 && !(serial.flags & ASYNC_LOW_LATENCY)) {
        serial.flags |= ASYNC_LOW_LATENCY;
        lowLatencySet = ioctl(fd, TIOCSSERIAL, &serial) == 0;
    }
    return fd;
}

struct NetworkAddress {
    std::string host;
    std::string port;
};

// Splits what follows the scheme into host and port: "[::1]:502" gives host "::1" and port "502",
// while "plc:502" splits at the last colon. The port must be all digits from 1 to 65535 and the
// host non-empty, else NotAnAddress.
NetworkAddress parseAddress(const std::string& text, std::size_t schemeLength) {
    const std::string rest = text.substr(schemeLength);
    const auto malformed = [&] {
        return ListenError(ListenError::Why::NotAnAddress, text,
                           "not a network address (tcp://HOST:PORT, an IPv6 host in brackets)");
    };
    std::string host;
    std::string port;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        // A bracketed host needs ":" right after "]"; an empty port after it fails the number
        // check below.
        if (close == std::string::npos || rest.size() < close + 2 || rest[close + 1] != ':')
            throw malformed();
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string::npos) throw malformed();
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (host.empty() || error != std::errc() || end != port.data() + port.size() || number < 1 ||
        number > 65535)
        throw malformed();
    return {host, port};
}

// Tries each address the name resolves to, in the resolver's order, with a non-blocking connect
// given kConnectTimeoutMs. The first that connects is returned, still non-blocking as read()
// needs; if none connects, the error of the last one tried is thrown.
int connectTcp(const std::string& text, const NetworkAddress& address) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
        error != 0)
        throw ListenError(ListenError::Why::Network, text, gai_strerror(error),
                          gai_strerror(error));
    std::string why = "cannot connect";
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd =
            socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int error = 0;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                socklen_t length = sizeof error;
                // A poll that times out or fails counts as a time-out; otherwise SO_ERROR gives
                // the connect's outcome.
                if (poll(&p, 1, kConnectTimeoutMs) <= 0)
                    error = ETIMEDOUT;
                else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            }
        }
        if (error == 0) {
            freeaddrinfo(found);
            const int on = 1;
            // Keep-alive probes let the system notice a server that vanished without closing, so
            // read() can report the end.
            setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
            return fd;
        }
        why = errnoText(error);
        ::close(fd);
    }
    freeaddrinfo(found);
    throw ListenError(ListenError::Why::Network, text, why, why);
}

} // namespace

// All three characters are checked before any is written, so a false return leaves `settings` as
// it was. "8e1" gives 8 data bits, parity E and 1 stop bit; "9N1" or "8N3" is refused.
bool parseFraming(const std::string& text, LineSettings& settings) {
    if (text.size() != 3 || text[0] < '5' || text[0] > '8') return false;
    const char parity = static_cast<char>(std::toupper(static_cast<unsigned char>(text[1])));
    if (parity != 'N' && parity != 'E' && parity != 'O') return false;
    if (text[2] != '1' && text[2] != '2') return false;
    settings.dataBits = text[0] - '0';
    settings.parity = parity;
    settings.stopBits = text[2] - '0';
    return true;
}

// Matches com1..com4 in any case: "COM3" becomes $MODPROTO_COM3 when that is set and not empty,
// else "/dev/ttyS2" (the digit less one).
std::string resolvePortName(const std::string& name) {
    if (name.size() == 4 && startsWithNoCase(name, "com") && name[3] >= '1' && name[3] <= '4') {
        const std::string variable = std::string("MODPROTO_COM") + name[3];
        if (const char* mapped = std::getenv(variable.c_str()); mapped && *mapped) return mapped;
        return std::string("/dev/ttyS") + static_cast<char>(name[3] - 1);
    }
    return name;
}

std::unique_ptr<ListenLine> ListenLine::open(const std::string& name,
                                             const LineSettings& settings) {
    const std::string target = resolvePortName(name);
    using Why = ListenError::Why;
    if (target.empty()) throw ListenError(Why::NoSuchDevice, target, "no line named");
    if (settings.dataBits < 5 || settings.dataBits > 8 || settings.stopBits < 1 ||
        settings.stopBits > 2 ||
        (settings.parity != 'N' && settings.parity != 'E' && settings.parity != 'O'))
        throw ListenError(Why::NoSuchFraming, target, "no such character framing");
    if (startsWithNoCase(target, "rfc2217://"))
        throw ListenError(Why::Rfc2217, target,
                          "a listener does not speak RFC 2217; listen on the device server's "
                          "raw TCP port (tcp://HOST:PORT) set to the line's rate");
    if (startsWithNoCase(target, "tcp://")) {
        const int fd = connectTcp(target, parseAddress(target, 6));
        return std::unique_ptr<ListenLine>(new ListenLine(fd, Kind::RawTcp, target, settings));
    }
    bool lowLatencySet = false;
    const int fd = openDevice(target, settings, lowLatencySet);
    auto line =
        std::unique_ptr<ListenLine>(new ListenLine(fd, Kind::LocalDevice, target, settings));
    // Set only after construction succeeded, so the destructor puts back the latency flag only
    // when openDevice changed it.
    line->restoreLatency_ = lowLatencySet;
    return line;
}

ListenLine::ListenLine(int fd, Kind kind, std::string target, const LineSettings& settings)
    : fd_(fd), kind_(kind), target_(std::move(target)), settings_(settings) {}

// Clears the low-latency flag only when this line set it, then closes the descriptor in every
// case.
ListenLine::~ListenLine() {
    if (restoreLatency_) {
        serial_struct serial{};
        if (ioctl(fd_, TIOCGSERIAL, &serial) == 0) {
            serial.flags &= ~ASYNC_LOW_LATENCY;
            ioctl(fd_, TIOCSSERIAL, &serial);
        }
    }
    ::close(fd_);
}

// Retries on EINTR. EAGAIN means an empty non-blocking line and gives 0, while a read of 0 bytes
// (end of stream) or any other error gives -1.
long ListenLine::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n > 0) return static_cast<long>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return -1; // end of stream (0), a hang-up (EIO) or another failure
    }
}

} // namespace buslisten
