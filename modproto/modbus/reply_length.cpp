// SPDX-License-Identifier: LGPL-2.1-or-later
#include "reply_length.h"

#include "crc.h"
#include "register_map.h"

namespace modproto::modbus {

namespace {

// Address and function before the data, CRC after it.
constexpr std::size_t kHeader = 2;
constexpr std::size_t kCrcSize = 2;
// Replies that echo a write (function, two words) and those of the panel's
// parameter function.
constexpr std::size_t kEchoLength = kHeader + 4 + kCrcSize;
// The public functions the panel does not offer, as libmodbus knows them.
constexpr uint8_t kReadHoldingRegisters = 0x03;
constexpr uint8_t kMaskWriteRegister = 0x16;
constexpr uint8_t kWriteAndReadRegisters = 0x17;

uint16_t quantityOf(const uint8_t* request, std::size_t length) {
    // Requests that ask for a quantity carry it after the start address.
    constexpr std::size_t kQuantity = 4;
    if (length < kQuantity + 2) return 0;
    return static_cast<uint16_t>(request[kQuantity] << 8 | request[kQuantity + 1]);
}

} // namespace

std::size_t dataBytesAsked(const uint8_t* request, std::size_t length) {
    if (length < kHeader) return 0;
    const std::size_t quantity = quantityOf(request, length);
    switch (request[1]) {
    case function::kReadCoils:
    case function::kReadDiscreteInputs:
        // The bits packed eight to a byte.
        return (quantity + 7) / 8;
    case kReadHoldingRegisters:
    case function::kReadInputRegisters:
    case kWriteAndReadRegisters:
        return 2 * quantity;
    default:
        return 0;
    }
}

ReplyLength replyLengthFor(const uint8_t* request, std::size_t length) {
    if (length < kHeader) return {};
    switch (request[1]) {
    case function::kReadCoils:
    case function::kReadDiscreteInputs:
    case kReadHoldingRegisters:
    case function::kReadInputRegisters:
    case kWriteAndReadRegisters:
    case function::kReportSlaveId:
        // The reply's byte count tells, even where it disagrees with the
        // request: such a frame is whole (and refused by the reply check),
        // and reading on would take bytes of whatever follows it.
        return {};
    case function::kReadExceptionStatus:
        return {kHeader + 1 + kCrcSize};
    case kMaskWriteRegister:
        return {kHeader + 6 + kCrcSize};
    case function::kParameter:
        // The answer to a name write is the panel's own: the function and
        // the two bytes that name the write (address, 0D, 00, CD, CRC), or
        // its first four data bytes as other writes echo them.
        if (length > 3 && request[2] == parameter::kWrite && request[3] == parameter::kName)
            return {kHeader + 2 + kCrcSize, kEchoLength};
        return {kEchoLength};
    default:
        // Single and multiple writes, diagnostics: the request's first
        // four data bytes come back.
        return {kEchoLength};
    }
}

ExpectedReply::ExpectedReply(const uint8_t* request, std::size_t length)
    : function_(length > 1 ? request[1] : 0), normal_(replyLengthFor(request, length)) {}

std::size_t ExpectedReply::replyLength(const uint8_t* bytes, std::size_t count,
                                       std::size_t checked) const {
    if (count < kHeader) return 0;
    std::size_t lengths[2] = {};
    if (bytes[1] == function_) {
        // Reads and Report Slave ID: the byte count after the function tells.
        constexpr std::size_t kByteCount = 2;
        if (normal_.length) {
            lengths[0] = normal_.length;
            lengths[1] = normal_.alternative;
        } else if (count > kByteCount) {
            lengths[0] = kHeader + 1 + bytes[kByteCount] + kCrcSize;
        }
    } else if (bytes[1] > function::kExceptionFlag) {
        lengths[0] = kExceptionLength;
    }
    // A length up to `checked` was tried on an earlier call.
    for (std::size_t length : lengths)
        if (length > checked && length <= count && crcChecksOut(bytes, length)) return length;
    return 0;
}

} // namespace modproto::modbus
