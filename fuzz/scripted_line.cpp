// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_line.h"

#include <algorithm>
#include <cstring>

#include "channel/serial_channel.h"

namespace fuzzing {

ScriptedLine::ScriptedLine(const uint8_t* data, std::size_t size)
    : data_(data), size_(size), cursor_(std::min(size, kParameterBytes)) {
    exchanges_.reserve(8);
}

uint8_t ScriptedLine::parameter(std::size_t i) const {
    // A parameter that is past the input or past the parameter bytes reads as 0.
    return i < size_ && i < kParameterBytes ? data_[i] : 0;
}

Bytes ScriptedLine::nextReply() {
    // Each reply is a little-endian two-byte length followed by its bytes; with fewer than two
    // bytes left, the input is used up.
    if (cursor_ + 2 > size_) {
        cursor_ = size_;
        return {};
    }
    std::size_t length = data_[cursor_] | std::size_t{data_[cursor_ + 1]} << 8;
    cursor_ += 2;
    // Example: 05 00 AA BB leaves length 5, clipped to the 2 bytes that remain, so the reply is AA
    // BB.
    length = std::min({length, size_ - cursor_, modproto::TSerialChannel::kReadMax});
    Bytes reply(reinterpret_cast<const char*>(data_ + cursor_), length);
    cursor_ += length;
    // Sealing appends bytes, so the result is clipped again; an empty reply stays empty and
    // silence stays silence.
    if (seal_ && !reply.empty()) reply = seal_(reply);
    return reply.substr(0, modproto::TSerialChannel::kReadMax);
}

int32_t ScriptedLine::write(const uint8_t* data, std::size_t length) {
    exchanges_.push_back({Bytes(reinterpret_cast<const char*>(data), length), {}, {}});
    return 0;
}

std::size_t ScriptedLine::read(uint8_t* buffer, std::size_t capacity) {
    const Bytes reply = nextReply();
    ++taken_;
    const std::size_t n = std::min(reply.size(), capacity);
    std::memcpy(buffer, reply.data(), n);
    // A read before any write still counts as taken but is recorded nowhere.
    if (!exchanges_.empty()) exchanges_.back().delivered = reply.substr(0, n);
    return n;
}

std::size_t ScriptedLine::readReply(uint8_t* buffer, std::size_t capacity,
                                    const modproto::ReplyBoundary& boundary) {
    const Bytes reply = nextReply();
    ++taken_;
    std::size_t got = 0;
    std::size_t whole = 0;
    // After each byte, the boundary is asked whether the buffer already holds a whole reply; the
    // first nonzero answer stops the copy.
    while (got < reply.size() && got < capacity && !whole) {
        buffer[got] = static_cast<uint8_t>(reply[got]);
        ++got;
        whole = boundary.replyLength(buffer, got, got - 1);
    }
    const std::size_t length = whole ? whole : got;
    if (!exchanges_.empty()) {
        exchanges_.back().delivered = Bytes(reinterpret_cast<const char*>(buffer), length);
        // `heard` keeps the entire scripted reply, so the oracle can check the frame ended where a
        // sound answer ends.
        exchanges_.back().heard = reply;
    }
    return length;
}

} // namespace fuzzing
