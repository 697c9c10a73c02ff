// SPDX-License-Identifier: LGPL-2.1-or-later
#include "exchange.h"

#include <algorithm>
#include <cstring>

#include "reply_check.h"
#include "reply_length.h"

namespace modproto {

namespace {
constexpr std::size_t kCrcSize = 2;
}

TMODBUS::Exchange& TMODBUS::Exchange::request(uint8_t function) {
    request_.fill(0);
    requestLength_ = 0;
    return byte(address_).byte(function);
}

TMODBUS::Exchange& TMODBUS::Exchange::byte(uint8_t value) {
    // The longest request (a full large display) is 167 bytes; the bound
    // only keeps the CRC's room.
    if (requestLength_ + kCrcSize < kBufferSize) request_[requestLength_++] = value;
    return *this;
}

TMODBUS::Exchange& TMODBUS::Exchange::word(uint16_t value) {
    return byte(static_cast<uint8_t>(value >> 8)).byte(static_cast<uint8_t>(value & 0xFF));
}

TMODBUS::Exchange& TMODBUS::Exchange::bytes(const uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        byte(data[i]);
    return *this;
}

int32_t TMODBUS::Exchange::send() {
    return protocol_.sendRequest(handle_, request_.data(), requestLength_, 0);
}

int32_t TMODBUS::Exchange::broadcast() {
    return protocol_.sendUnanswered(handle_, request_.data(), requestLength_, 0);
}

int32_t TMODBUS::Exchange::receive() {
    // Cleared for every transaction, so a short reply never shows bytes of
    // an earlier one.
    reply_.fill(0);
    std::size_t length = 0;
    const modbus::ExpectedReply boundary(request_.data(), requestLength_);
    const int32_t code = protocol_.receiveReply(handle_, reply_.data(), length, 0, boundary);
    if (code != kOk) return code;
    const int32_t checked =
        modbus::checkReply({request_.data(), requestLength_}, {reply_.data(), length});
    // An exception is the addressed slave's whole answer to this request;
    // any other refusal may be followed by the answer still to come.
    if (checked != kOk && checked < kModbusException) protocol_.replyUnusable(handle_);
    return checked;
}

std::span<const uint8_t> TMODBUS::Exchange::replyBytes(std::size_t offset,
                                                       std::size_t count) const {
    const std::size_t from = std::min(offset, kBufferSize);
    return std::span(reply_).subspan(from, std::min(count, kBufferSize - from));
}

} // namespace modproto
