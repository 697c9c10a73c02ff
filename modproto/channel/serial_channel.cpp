// SPDX-License-Identifier: LGPL-2.1-or-later
#include "serial_channel.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "../result_codes.h"
#include "baud_rates.h"
#include "line_address.h"
#include "line_timing.h"
#include "open_failure.h"
#include "port_settings.h"
#include "posix_steps.h"

namespace modproto {

namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

} // namespace

TSerialChannel::~TSerialChannel() = default;

std::string TSerialChannel::devicePath(uint8_t port) {
    if (const PortSettings* set = portSettings(port); set && set->line) return *set->line;
    const std::string var = "MODPROTO_COM" + std::to_string(port);
    if (const char* mapped = std::getenv(var.c_str()); mapped && *mapped) return mapped;
    return "/dev/ttyS" + std::to_string(port - 1);
}

int32_t TSerialChannel::open(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                             uint8_t stopBits, int32_t timeoutMs) {
    OpenFailure& why = lastOpenFailure();
    why.start(port >= 1 && port <= 4 ? port : 0, port >= 1 && port <= 4 ? devicePath(port) : "");
    const int32_t code = openChecked(port, baud, dataBits, parity, stopBits, timeoutMs);
    if (code != kOk && code != kOpenFailed) why.kind = OpenFailure::BadArgument;
    return code;
}

int32_t TSerialChannel::openChecked(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                                    uint8_t stopBits, int32_t timeoutMs) {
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
    readTimeoutMs_ = static_cast<uint32_t>(std::clamp(timeoutMs, 2, 1000));
    settings_.baud = baud;
    deviceName_ = "COM" + std::to_string(port);
    if (isOpen()) release();
    requestEnd_.reset();
    unsettledSince_.reset();
    lastWindowStart_.reset();
    lateAnswersUntil_.reset();
    lastReadHeardBytes_ = false;

    const PortOptions options = PortOptions::forPort(port);
    lateAnswerGuard_ = options.lateAnswerGuard;
    const int fd = openLine(lastOpenFailure().line, options);
    if (fd < 0) {
        transport_ = nullptr;
        handle_ = kInvalidHandle;
        return kOpenFailed;
    }
    handle_ = fd;
    return kOk;
}

int TSerialChannel::openLine(const std::string& path, const PortOptions& options) {
    OpenFailure& why = lastOpenFailure();
    const LineAddress address = LineAddress::parse(path);
    switch (address.kind) {
    case LineAddress::Kind::LocalDevice:
        transport_ = &localDevice_;
        return localDevice_.open(path, settings_, options, why);
    case LineAddress::Kind::Rfc2217:
    case LineAddress::Kind::RawTcp: {
        transport_ = &networkLine_;
        const int fd = networkLine_.open(address, settings_);
        if (fd < 0) explainNetworkFailure(why);
        return fd;
    }
    case LineAddress::Kind::Malformed:
        break;
    }
    why.kind = OpenFailure::BadAddress;
    errno = EINVAL;
    return -1;
}

void TSerialChannel::explainNetworkFailure(OpenFailure& why) const {
    why.error = errno;
    why.detail = networkLine_.failureReason();
    why.kind = networkFailureKind(networkLine_.failedStep(), why.error);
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

uint32_t TSerialChannel::bitsPerCharacter() const {
    return characterBits(settings_.dataBits, settings_.parityCode, settings_.stopBitCode);
}

int32_t TSerialChannel::write(const uint8_t* data, std::size_t length) {
    const int fd = transport_->descriptor();
    const auto started = SteadyClock::now();
    const auto deadline = started + std::chrono::milliseconds(
                                        writeBoundMs(length, settings_.baud, bitsPerCharacter()));
    requestEnd_.reset();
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
    if (written != length || transport_->sending()) return kShortWrite;
    transport_->drain(deadline);
    requestEnd_ = std::max(SteadyClock::now(),
                           started + wireTime(length, settings_.baud, bitsPerCharacter()));
    return kOk;
}

std::size_t TSerialChannel::read(uint8_t* buffer, std::size_t capacity) {
    requestEnd_.reset();
    lastWindowStart_.reset();
    return gather(buffer, capacity, SteadyClock::now() + std::chrono::milliseconds(readTimeoutMs_),
                  nullptr);
}

std::size_t TSerialChannel::readReply(uint8_t* buffer, std::size_t capacity,
                                      const ReplyBoundary& boundary) {
    const auto windowStart = requestEnd_.value_or(SteadyClock::now());
    requestEnd_.reset();
    lastWindowStart_ = windowStart;
    // A reply whose start bit went out as the window closed shows its first
    // byte a character and the adapter's latency later: it is this
    // request's, and is waited for here rather than dropped before the next.
    const auto windowEnd = windowStart + std::chrono::milliseconds(readTimeoutMs_) +
                           lateStartBound(settings_.baud, bitsPerCharacter());
    const std::size_t got = gather(buffer, capacity, windowEnd, &boundary);
    lastReadHeardBytes_ = boundary.replyBegun(buffer, got);
    // A reply that began and did not end whole may still have its tail on
    // the way.
    if (isOpen() && lastReadHeardBytes_ && boundary.replyLength(buffer, got, 0) != got)
        replyFailed();
    return got;
}

// Bytes heard (a reply cut short, garbled, another module's, refused) may
// be followed by more. And whatever was heard, the addressed module's own
// answer may still come: with the late-answer guard on, the next request
// waits until kLateAnswerWindows windows have passed since this request's
// end (and the reply delivery room of the inter-character bound), so an
// answer that late is dropped rather than taken for the next request's.
void TSerialChannel::replyFailed() {
    if (lastReadHeardBytes_) unsettledSince_ = SteadyClock::now();
    if (lateAnswerGuard_ && lastWindowStart_)
        lateAnswersUntil_ = *lastWindowStart_ +
                            kLateAnswerWindows * std::chrono::milliseconds(readTimeoutMs_) +
                            interCharacterBound(settings_.baud, bitsPerCharacter());
    lastWindowStart_.reset();
}

void TSerialChannel::discardInput() {
    if (unsettledSince_ || lateAnswersUntil_) awaitQuiet();
    if (isOpen() && !transport_->dropInput()) lose();
}

// Listens until the late-answer span is over and no byte has come for the
// inter-character bound since the failed exchange ended or the last byte
// heard, and drops what came. A line that never falls quiet holds the next
// request back for at most one window and the longest reply's wire time
// past the late-answer span.
void TSerialChannel::awaitQuiet() {
    const auto gap = interCharacterBound(settings_.baud, bitsPerCharacter());
    const auto now = SteadyClock::now();
    auto quietAt =
        std::max(unsettledSince_ ? *unsettledSince_ + gap : now, lateAnswersUntil_.value_or(now));
    unsettledSince_.reset();
    lateAnswersUntil_.reset();
    const auto cap = std::max(quietAt, now) + std::chrono::milliseconds(readTimeoutMs_) +
                     wireTime(kReadMax, settings_.baud, bitsPerCharacter());
    const int fd = transport_->descriptor();
    uint8_t scrap[64];
    for (;;) {
        const auto deadline = std::min(quietAt, cap);
        if (SteadyClock::now() >= deadline) return;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue; // the clock decides
        const LineTransport::Step step = transport_->receive(scrap, sizeof scrap);
        if (step.outcome == LineTransport::Step::Moved && step.bytes > 0)
            quietAt = std::max(quietAt, SteadyClock::now() + gap);
        else if (step.outcome == LineTransport::Step::Gone || (p.revents & kHangUp)) {
            lose();
            return;
        } else if (step.outcome == LineTransport::Step::Failed)
            return;
    }
}

// Bytes are taken as they come (a reply on a real line trickles in at its
// pace), so the boundary is asked after every arrival. The clock is read
// after every receive: what arrives (data or a network line's control bytes)
// never holds the read past its deadline.
std::size_t TSerialChannel::gather(uint8_t* buffer, std::size_t capacity,
                                   SteadyClock::time_point windowEnd,
                                   const ReplyBoundary* boundary) {
    const int fd = transport_->descriptor();
    const auto gap = interCharacterBound(settings_.baud, bitsPerCharacter());
    // However long a reply keeps trickling in, it cannot outlast the wire
    // time of a full buffer.
    const auto hardEnd = windowEnd + wireTime(capacity, settings_.baud, bitsPerCharacter()) + gap;
    std::optional<SteadyClock::time_point> lastByte; // of a reply that has begun
    std::size_t got = 0;
    for (bool first = true; got < capacity; first = false) {
        const auto deadline =
            lastByte ? std::max(windowEnd, std::min(*lastByte + gap, hardEnd)) : windowEnd;
        // Bytes already waiting are taken once even when the window is over.
        if (!first && SteadyClock::now() >= deadline) break;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue; // the clock decides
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
                if (boundary->replyBegun(buffer, got)) lastByte = SteadyClock::now();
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
