#include "serial_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "../result_codes.h"
#include "baud_rates.h"
#include "write_bound.h"

namespace modproto {

namespace {

using Clock = std::chrono::steady_clock;

// What a vanished device (an unplugged adapter) or a hung-up line (the far end
// of a pseudo-terminal closed) answers: the line will never work again.
bool lineGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

speed_t speedFor(int32_t baud) {
    switch (baud) {
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    default:
        return B115200;
    }
}

// Rounded up, so a window never ends before its time-out.
int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

TSerialChannel::~TSerialChannel() = default;

std::string TSerialChannel::devicePath(uint8_t port) {
    const std::string var = "MODPROTO_COM" + std::to_string(port);
    if (const char* mapped = std::getenv(var.c_str()); mapped && *mapped) return mapped;
    return "/dev/ttyS" + std::to_string(port - 1);
}

int32_t TSerialChannel::open(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                             uint8_t stopBits, int32_t timeoutMs, uint32_t extraReadMs) {
    if (port < 1 || port > 4) return kBadPortNumber;
    if (baudPosition(baud) == 0) return kBadBaud;
    if (dataBits != 7 && dataBits != 8) return kBadDataBits;
    dataBits_ = dataBits;
    if (parity > 4) return kBadParity;
    parityCode_ = parity;
    if (stopBits > 2) return kBadStopBits;
    // The stop bits applied follow the parity argument; mark and space keep
    // whatever the record held before (one stop bit for a new record).
    if (parity <= 2) stopBitCode_ = parity;
    readTimeoutMs_ = static_cast<uint32_t>(std::clamp(timeoutMs, 2, 1000)) + extraReadMs;
    baud_ = baud;
    deviceName_ = "COM" + std::to_string(port);
    if (isOpen()) release();

    const std::string path = devicePath(port);
    // Another program's lock: the line is in use, whether or not that program
    // asked for exclusive use of the device.
    if (lock_.acquire(path) == TLineLock::Outcome::HeldByOther) {
        handle_ = kInvalidHandle;
        return kOpenFailed;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && fd <= 2) {
        // Keep the handle clear of 0 ("no port") and the standard streams.
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        fd = moved;
    }
    // Exclusive use: no second opener of the tty, no second program holding
    // the same device node.
    if (fd >= 0 && (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        lock_.release();
        handle_ = kInvalidHandle;
        return kOpenFailed;
    }
    handle_ = fd;
    if (!modes_.enter(fd, PortOptions::forPort(port))) {
        release();
        handle_ = kInvalidHandle;
        return kOpenFailed;
    }
    applyLineSettings(fd); // failures leave the device's own settings, as a driver would
    tcflush(fd, TCIOFLUSH);
    return kOk;
}

void TSerialChannel::applyLineSettings(int fd) const {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CREAD | CLOCAL | (dataBits_ == 7 ? CS7 : CS8);
    switch (parityCode_) {
    case 1:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        tio.c_cflag |= PARENB;
        break;
    case 3:
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case 4:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // POSIX lines know one or two stop bits; one and a half is sent as two,
    // which every receiver expecting one and a half accepts.
    if (stopBitCode_ != 0) tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speedFor(baud_));
    cfsetospeed(&tio, speedFor(baud_));
    tcsetattr(fd, TCSANOW, &tio);
    // DTR and RTS held inactive; devices without modem lines refuse, harmlessly.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
}

void TSerialChannel::release() {
    int fd = static_cast<int>(handle_);
    modes_.leave(fd);
    ioctl(fd, TIOCNXCL);
    ::close(fd); // drops the flock too
    lock_.release();
    handle_ = kNoHandle;
}

void TSerialChannel::lose() {
    if (isOpen()) release();
}

int32_t TSerialChannel::close() {
    if (!isOpen()) return kNothingToClose;
    release();
    return kOk;
}

int32_t TSerialChannel::write(const uint8_t* data, std::size_t length) {
    const int fd = static_cast<int>(handle_);
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(writeBoundMs(
                           length, baud_, characterBits(dataBits_, parityCode_, stopBitCode_)));
    std::size_t written = 0;
    while (written < length) {
        ssize_t n = ::write(fd, data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && lineGone(errno)) {
            lose();
            return kPortNotOpen;
        }
        if (n < 0 && errno != EAGAIN) break;
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break; // the line took nothing more in time
        if (p.revents & kHangUp) {
            lose();
            return kPortNotOpen;
        }
    }
    return written == length ? kOk : kShortWrite;
}

std::size_t TSerialChannel::read(uint8_t* buffer, std::size_t capacity) {
    return gather(buffer, capacity, nullptr);
}

std::size_t TSerialChannel::readReply(uint8_t* buffer, std::size_t capacity,
                                      const ReplyBoundary& boundary) {
    return gather(buffer, capacity, &boundary);
}

void TSerialChannel::discardInput() {
    if (tcflush(static_cast<int>(handle_), TCIFLUSH) != 0 && lineGone(errno)) lose();
}

// Bytes are taken as they come (a reply on a real line trickles in at its
// pace), so the boundary is asked after every arrival.
std::size_t TSerialChannel::gather(uint8_t* buffer, std::size_t capacity,
                                   const ReplyBoundary* boundary) {
    const int fd = static_cast<int>(handle_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
    std::size_t got = 0;
    while (got < capacity) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break; // window over
        if (p.revents & POLLIN) {
            ssize_t n = ::read(fd, buffer + got, capacity - got);
            if (n > 0) {
                const std::size_t checked = got;
                got += static_cast<std::size_t>(n);
                if (boundary) {
                    if (std::size_t whole = boundary->replyLength(buffer, got, checked))
                        return whole;
                }
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // A hung-up line reads as end of file, a vanished device as EIO.
            if ((n == 0 && (p.revents & kHangUp)) || (n < 0 && lineGone(errno))) {
                lose();
                return 0;
            }
            break;
        }
        // Bytes still waiting are read first (above); a hang-up without them
        // means nothing more will ever arrive.
        if (p.revents & kHangUp) {
            lose();
            return 0;
        }
        break;
    }
    return got;
}

} // namespace modproto
