// SPDX-License-Identifier: LGPL-2.1-or-later
#include "local_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "posix_steps.h"
#include "termios_speed.h"

namespace modproto {

namespace {

// What a vanished device (an unplugged adapter) or a hung-up line (the far end
// of a pseudo-terminal closed) answers: the line will never work again.
bool lineGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

} // namespace

namespace {

// Why ::open refused `path`, with what the kind needs to be told.
void explainOpenError(const std::string& path, int error, OpenFailure& why) {
    why.error = error;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        why.kind = OpenFailure::Missing;
        return;
    case EACCES:
    case EPERM:
        why.kind = OpenFailure::Permission;
        why.groupId = exists ? info.st_gid : 0;
        return;
    case EBUSY:
        why.kind = OpenFailure::Busy;
        return;
    case EISDIR:
        why.kind = OpenFailure::NotSerial;
        why.fileType = S_IFDIR;
        return;
    default:
        why.kind = OpenFailure::DeviceError;
        return;
    }
}

} // namespace

int TLocalDevice::open(const std::string& path, const LineSettings& settings,
                       const PortOptions& options, OpenFailure& why) {
    // Another program's lock: the line is in use, whether or not that program
    // asked for exclusive use of the device.
    if (lock_.acquire(path) == TLineLock::Outcome::HeldByOther) {
        why.kind = OpenFailure::Locked;
        why.lockPid = lock_.holder();
        return -1;
    }
    const int fd =
        aboveStandardStreams(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd < 0) {
        explainOpenError(path, errno, why);
        lock_.release();
        return -1;
    }
    // Exclusive use: no second opener of the tty, no second program holding
    // the same device node.
    if (!isatty(fd)) {
        struct stat info {};
        why.kind = OpenFailure::NotSerial;
        why.fileType = fstat(fd, &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    } else if (ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why.kind = OpenFailure::Busy;
        why.error = errno;
    }
    if (why.kind != OpenFailure::Succeeded) {
        ::close(fd);
        lock_.release();
        return -1;
    }
    fd_ = fd;
    if (!modes_.enter(fd_, options)) {
        why.kind = OpenFailure::Rs485Refused;
        release();
        return -1;
    }
    applyLineSettings(settings); // failures leave the device's own settings, as a driver would
    tcflush(fd_, TCIOFLUSH);
    return fd_;
}

void TLocalDevice::applyLineSettings(const LineSettings& settings) const {
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return;
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CREAD | CLOCAL | (settings.dataBits == 7 ? CS7 : CS8);
    switch (settings.parityCode) {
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
    if (settings.stopBitCode != 0) tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, termiosSpeed(settings.baud));
    cfsetospeed(&tio, termiosSpeed(settings.baud));
    tcsetattr(fd_, TCSANOW, &tio);
    // DTR and RTS held inactive; devices without modem lines refuse, harmlessly.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIC, &lines);
}

void TLocalDevice::release() {
    modes_.leave(fd_);
    ioctl(fd_, TIOCNXCL);
    ::close(fd_); // drops the flock too
    fd_ = -1;
    lock_.release();
}

LineTransport::Step TLocalDevice::receive(uint8_t* buffer, std::size_t capacity) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    if (n > 0) return {Step::Moved, static_cast<std::size_t>(n)};
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {Step::Blocked};
    if (n < 0 && lineGone(errno)) return {Step::Gone};
    // End of file: a hung-up line when the wait said so (the port record
    // checks), else nothing this window will bring.
    return {Step::Failed};
}

LineTransport::Step TLocalDevice::send(const uint8_t* data, std::size_t length) {
    const ssize_t n = ::write(fd_, data, length);
    if (n > 0) return {Step::Moved, static_cast<std::size_t>(n)};
    if (n < 0 && errno == EINTR) return {Step::Moved, 0};
    if (n < 0 && lineGone(errno)) return {Step::Gone};
    if (n < 0 && errno != EAGAIN) return {Step::Failed};
    return {Step::Blocked};
}

// tcdrain() would do, but has no bound: a wedged adapter would hold the
// call for good. Asking the driver how much it still holds, a millisecond
// apart, costs at most that millisecond over the line's own time.
void TLocalDevice::drain(SteadyClock::time_point deadline) {
    for (;;) {
        int queued = 0;
        if (ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
        const auto now = SteadyClock::now();
        if (now >= deadline) return;
        std::this_thread::sleep_for(
            std::min<SteadyClock::duration>(deadline - now, std::chrono::milliseconds(1)));
    }
}

bool TLocalDevice::dropInput() {
    return tcflush(fd_, TCIFLUSH) == 0 || !lineGone(errno);
}

} // namespace modproto
