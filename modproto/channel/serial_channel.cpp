#include "serial_channel.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "../result_codes.h"
#include "baud_rates.h"
#include "line_address.h"
#include "posix_steps.h"
#include "write_bound.h"

namespace modproto {

namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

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
    settings_.dataBits = dataBits;
    if (parity > 4) return kBadParity;
    settings_.parityCode = parity;
    if (stopBits > 2) return kBadStopBits;
    // The stop bits applied follow the parity argument; mark and space keep
    // whatever the record held before (one stop bit for a new record).
    if (parity <= 2) settings_.stopBitCode = parity;
    readTimeoutMs_ = static_cast<uint32_t>(std::clamp(timeoutMs, 2, 1000)) + extraReadMs;
    settings_.baud = baud;
    deviceName_ = "COM" + std::to_string(port);
    if (isOpen()) release();

    const int fd = openLine(devicePath(port));
    if (fd < 0) {
        transport_ = nullptr;
        handle_ = kInvalidHandle;
        return kOpenFailed;
    }
    handle_ = fd;
    return kOk;
}

int TSerialChannel::openLine(const std::string& path) {
    const LineAddress address = LineAddress::parse(path);
    switch (address.kind) {
    case LineAddress::Kind::LocalDevice:
        transport_ = &localDevice_;
        return localDevice_.open(path, settings_);
    case LineAddress::Kind::Rfc2217:
    case LineAddress::Kind::RawTcp:
        transport_ = &networkLine_;
        return networkLine_.open(address, settings_);
    case LineAddress::Kind::Malformed:
        break;
    }
    errno = EINVAL;
    return -1;
}

void TSerialChannel::release() {
    transport_->release();
    transport_ = nullptr;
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
    const int fd = transport_->descriptor();
    const auto deadline =
        SteadyClock::now() +
        std::chrono::milliseconds(writeBoundMs(
            length, settings_.baud,
            characterBits(settings_.dataBits, settings_.parityCode, settings_.stopBitCode)));
    std::size_t written = 0;
    while (written < length || transport_->sending()) {
        const LineTransport::Step step = transport_->send(data + written, length - written);
        if (step.outcome == LineTransport::Step::Moved) {
            written += step.bytes;
            continue;
        }
        if (step.outcome == LineTransport::Step::Gone) {
            lose();
            return kPortNotOpen;
        }
        if (step.outcome == LineTransport::Step::Failed) break;
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break; // the line took nothing more in time
        if (p.revents & kHangUp) {
            lose();
            return kPortNotOpen;
        }
    }
    return written == length && !transport_->sending() ? kOk : kShortWrite;
}

std::size_t TSerialChannel::read(uint8_t* buffer, std::size_t capacity) {
    return gather(buffer, capacity, nullptr);
}

std::size_t TSerialChannel::readReply(uint8_t* buffer, std::size_t capacity,
                                      const ReplyBoundary& boundary) {
    return gather(buffer, capacity, &boundary);
}

void TSerialChannel::discardInput() {
    if (!transport_->dropInput()) lose();
}

// Bytes are taken as they come (a reply on a real line trickles in at its
// pace), so the boundary is asked after every arrival.
std::size_t TSerialChannel::gather(uint8_t* buffer, std::size_t capacity,
                                   const ReplyBoundary* boundary) {
    const int fd = transport_->descriptor();
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(readTimeoutMs_);
    std::size_t got = 0;
    while (got < capacity) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break; // window over
        // Bytes still waiting are read first; a hang-up without them means
        // nothing more will ever arrive.
        const LineTransport::Step step = transport_->receive(buffer + got, capacity - got);
        if (step.outcome == LineTransport::Step::Moved) {
            // No data bytes: only line control arrived (a network line's).
            if (step.bytes == 0) continue;
            const std::size_t checked = got;
            got += step.bytes;
            if (boundary) {
                if (std::size_t whole = boundary->replyLength(buffer, got, checked)) return whole;
            }
            continue;
        }
        if (step.outcome == LineTransport::Step::Gone || (p.revents & kHangUp)) {
            lose();
            return 0;
        }
        if (step.outcome == LineTransport::Step::Failed) break;
    }
    return got;
}

} // namespace modproto
