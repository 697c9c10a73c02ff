// SPDX-License-Identifier: GPL-3.0-or-later
#include "modbus_framer.h"

#include "buslisten/modbus_crc.h"
#include "buslisten/modbus_lengths.h"

#include <algorithm>

namespace buslisten {

namespace {

constexpr int kExceptionFlag = 0x80;
constexpr int kLastAddress = 247;
constexpr int kLastExceptionCode = 0x0B;

bool answersRequest(const WaitingRequest& request, const HeardFrame& reply) {
    return request.address == reply.address &&
           (reply.function & ~kExceptionFlag) == request.function;
}

} // namespace

ModbusFramer::ModbusFramer(const FramerSettings& settings)
    : Framer(Protocol::Modbus, settings, answersRequest) {}

ModbusFramer::Candidates ModbusFramer::candidatesAt(std::size_t at) const {
    Candidates c;
    const std::string_view head = pending_.view().substr(at);
    if (head.empty() || static_cast<uint8_t>(head[0]) > kLastAddress) return c;
    if (head.size() < 2) {
        c.plausible = true;
        c.needMore = true;
        return c;
    }
    const int function = static_cast<uint8_t>(head[1]);
    const int base = function & ~kExceptionFlag;
    if (base == 0) return c;
    const bool replyExpected = answersWaiting(at);
    if (function & kExceptionFlag) {
        // An exception answers a function of known layout or the request
        // waiting, with a standard exception code (1 to 0B): five bytes
        // whose CRC noise would match too often otherwise.
        if (!modbusFunctionKnown(base) && !replyExpected) return c;
        if (head.size() > 2 && (head[2] < 1 || head[2] > kLastExceptionCode)) return c;
    } else if (!modbusFunctionAssigned(base)) {
        return c;
    }
    c.plausible = true;
    const auto add = [&](const FrameLengths& lengths, FrameRole role) {
        for (std::size_t i = 0; i < lengths.count; ++i)
            c.readings[c.count++] = {lengths.values[i], role};
        c.needMore = c.needMore || lengths.needMore;
        if (lengths.unknown && !c.scan) {
            c.scan = true;
            c.scanRole = role;
        }
    };
    if (function & kExceptionFlag) {
        add(modbusReplyLengths(head), FrameRole::Reply);
    } else if (replyExpected) {
        add(modbusReplyLengths(head), FrameRole::Reply);
        add(modbusRequestLengths(head), FrameRole::Request);
    } else {
        add(modbusRequestLengths(head), FrameRole::Request);
        add(modbusReplyLengths(head), FrameRole::Reply);
    }
    return c;
}

std::optional<ModbusFramer::Reading> ModbusFramer::knownSoundFrameAt(std::size_t at) const {
    const Candidates c = candidatesAt(at);
    const std::string_view rest = pending_.view().substr(at);
    for (std::size_t i = 0; i < c.count; ++i) {
        const Reading& r = c.readings[i];
        if (r.length <= rest.size() && modbusCrcChecksOut(rest.substr(0, r.length))) return r;
    }
    return std::nullopt;
}

bool ModbusFramer::mayBecomeSoundAt(std::size_t at) const {
    const Candidates c = candidatesAt(at);
    if (!c.plausible || c.needMore) return c.plausible;
    const std::size_t available = pending_.size() - at;
    for (std::size_t i = 0; i < c.count; ++i)
        if (c.readings[i].length > available) return true;
    return false;
}

bool ModbusFramer::boundaryAt(std::size_t at, std::size_t limit, bool final) const {
    if (at == limit && final) return true;
    if (at >= pending_.size()) return false;
    return (measuresGaps() && pending_.gapBefore(at)) || knownSoundFrameAt(at).has_value();
}

std::optional<std::size_t> ModbusFramer::firstCrcMatch(std::size_t at, std::size_t from,
                                                       std::size_t limit) const {
    const std::string_view rest = pending_.view().substr(at, limit - at);
    if (rest.size() < 2) return std::nullopt;
    const std::size_t longest = std::min(rest.size(), kLongestModbusFrame);
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(rest[i]); };
    // The CRC of each body is carried to the next.
    uint16_t crc = modbusCrcAdd(modbusCrcAdd(kModbusCrcStart, byte(0)), byte(1));
    for (std::size_t body = 2; body + 2 <= longest; ++body) {
        if (body + 2 >= from && byte(body) == (crc & 0xFF) && byte(body + 1) == (crc >> 8))
            return body + 2;
        crc = modbusCrcAdd(crc, byte(body));
    }
    return std::nullopt;
}

std::optional<ModbusFramer::Reading> ModbusFramer::soundFrameAt(std::size_t at, std::size_t limit,
                                                                bool closed) const {
    const Candidates c = candidatesAt(at);
    const std::string_view rest = pending_.view().substr(at, limit - at);
    for (std::size_t i = 0; i < c.count; ++i) {
        const Reading& r = c.readings[i];
        if (r.length <= rest.size() && modbusCrcChecksOut(rest.substr(0, r.length))) return r;
    }
    if (!c.scan) return std::nullopt;
    // A function of unknown layout: a length whose CRC checks out, with
    // nothing of known layout inside, where a frame surely ends - a
    // boundary, or the next frame of the same module and function (its
    // reply). Noise is mostly of unknown functions: without the boundary
    // one CRC in 65536 would make a frame of it.
    for (auto length = firstCrcMatch(at, kShortestModbusFrame, limit); length;
         length = firstCrcMatch(at, *length + 1, limit)) {
        const std::size_t end = at + *length;
        for (std::size_t inside = at + 1; inside < end; ++inside)
            if (knownSoundFrameAt(inside)) return std::nullopt;
        if (end == limit && !closed) return std::nullopt; // what follows decides
        const bool sameFunctionNext =
            end + 1 < pending_.size() && pending_.at(end) == pending_.at(at) &&
            pending_.at(end + 1) == pending_.at(at + 1) && firstCrcMatch(end, 0, pending_.size());
        if (boundaryAt(end, limit, closed) || sameFunctionNext) return Reading{*length, c.scanRole};
    }
    return std::nullopt;
}

bool ModbusFramer::answersWaiting(std::size_t at) const {
    const auto& waiting = waitingRequest();
    if (!waiting || pending_.size() < at + 2) return false;
    return waiting->address == pending_.at(at) &&
           waiting->function == (pending_.at(at + 1) & ~kExceptionFlag);
}

void ModbusFramer::emit(const Reading& reading, CheckVerdict check, Heard& out) {
    HeardFrame frame;
    frame.role = reading.role;
    frame.address = pending_.at(0);
    frame.broadcast = reading.role == FrameRole::Request && *frame.address == 0;
    if (frame.broadcast) frame.address.reset();
    frame.function = pending_.at(1);
    frame.check = check;
    emitFrame(std::move(frame), reading.length, out);
}

bool ModbusFramer::soundFrameWithin(std::size_t length) const {
    for (std::size_t at = 1; at < length; ++at)
        if (soundFrameAt(at, pending_.size(), false)) return true;
    return false;
}

void ModbusFramer::process(bool final, Heard& out) {
    while (!pending_.empty()) {
        const std::size_t size = pending_.size();
        if (const auto sound = soundFrameAt(0, size, final)) {
            emit(*sound, CheckVerdict::Right, out);
            continue;
        }
        // Where the front can end at the latest: at a silence a sound frame
        // follows, if there is one; else wherever more bytes take it.
        std::size_t limit = size;
        bool closed = final;
        if (!final && measuresGaps()) {
            for (std::size_t g = 1; g < size; ++g)
                if (pending_.gapBefore(g) && knownSoundFrameAt(g)) {
                    limit = g;
                    closed = true;
                    break;
                }
        }
        const Candidates c = candidatesAt(0);
        bool taken = false;
        if (closed && limit < size) {
            if (const auto sound = soundFrameAt(0, limit, true)) {
                emit(*sound, CheckVerdict::Right, out);
                continue;
            }
        }
        // A frame with a wrong CRC: a length its function allows, a boundary
        // surely there, and, for a reply, the request it answers waiting.
        if (c.plausible && !c.scan) {
            for (std::size_t i = 0; i < c.count && !taken; ++i) {
                const Reading& r = c.readings[i];
                if (r.role == FrameRole::Reply && !answersWaiting(0)) continue;
                if (r.length <= limit && boundaryAt(r.length, limit, closed) &&
                    !soundFrameWithin(r.length)) {
                    emit(r, CheckVerdict::Wrong, out);
                    taken = true;
                }
            }
        }
        if (taken) continue;
        bool mayGrow = c.plausible && (c.needMore || (c.scan && limit < kLongestModbusFrame));
        for (std::size_t i = 0; i < c.count; ++i) {
            const Reading& r = c.readings[i];
            // Too short yet, or a wrong CRC whose boundary the next bytes
            // (or the silence after it) may show.
            const bool mayBeWrongCrc =
                !c.scan && (r.role == FrameRole::Request || answersWaiting(0));
            mayGrow = mayGrow || r.length > limit ||
                      (mayBeWrongCrc && (r.length == size || mayBecomeSoundAt(r.length)));
        }
        if (mayGrow && !closed) return; // wait for more bytes
        takeUnframed(1, out);
    }
}

} // namespace buslisten
