// SPDX-License-Identifier: GPL-3.0-or-later
#include "raw_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "channel/termios_speed.h"

namespace simtest {

namespace {
// B0 is the termios hang-up rate and marks a rate with no termios speed here, so it is refused
// with an exception.
speed_t speedOf(int baud) {
    const speed_t speed = modproto::termiosSpeed(baud);
    if (speed == B0) throw std::invalid_argument("rate");
    return speed;
}
} // namespace

RawLine::RawLine(const std::string& device, int baud) {
    // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK lets open
    // and read return at once.
    fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open " + device);
    setBaud(baud);
    // Anything queued before the test starts is discarded, so the first reply is not mixed with
    // stale bytes.
    tcflush(fd_, TCIOFLUSH);
}

RawLine::~RawLine() {
    close(fd_);
}

void RawLine::setBaud(int baud) {
    termios tio{};
    tcgetattr(fd_, &tio);
    // cfmakeraw turns off echo and line processing and sets 8 data bits, no parity. CLOCAL ignores
    // modem control lines and CREAD enables the receiver.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&tio, speedOf(baud));
    cfsetospeed(&tio, speedOf(baud));
    tcsetattr(fd_, TCSANOW, &tio);
}

void RawLine::send(const std::string& bytes) {
    // On the non-blocking descriptor a partial write is possible, and it is reported by an
    // exception.
    if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short write");
}

std::string RawLine::receive(int waitMs) {
    std::string out;
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        // The first byte may take up to waitMs; after that, 10 ms of quiet ends the reply. With
        // the default 40, bytes at 5 ms and 8 ms are gathered together, and the call returns at
        // about 18 ms.
        if (poll(&p, 1, out.empty() ? waitMs : 10) <= 0) break;
        char buffer[512];
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

std::string dconLine(const std::string& body) {
    return body + "\r";
}

std::string dconChecked(const std::string& body) {
    // The checksum is the byte sum modulo 256 as two uppercase hex digits. For "AB", 0x41 + 0x42 =
    // 0x83 gives "AB83\r".
    unsigned sum = 0;
    for (unsigned char c : body)
        sum += c;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    return body + digits + "\r";
}

std::string rtu(const std::string& frame) {
    // This is CRC-16 with initial value 0xFFFF and reflected polynomial 0xA001. It is appended low
    // byte first.
    unsigned crc = 0xFFFF;
    for (unsigned char c : frame) {
        crc ^= c;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return frame + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8);
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    // Each value is narrowed to char, so only its low eight bits are kept.
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

std::string hex(const std::string& data) {
    std::string out;
    char item[4];
    for (unsigned char c : data) {
        // The buffer holds a space, two digits and the terminator. Bytes 0x01 and 0x11 give "01
        // 11".
        std::snprintf(item, sizeof item, out.empty() ? "%02X" : " %02X", c);
        out += item;
    }
    return out;
}

} // namespace simtest
