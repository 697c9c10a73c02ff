#include "reply_length.h"

#include <algorithm>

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

std::size_t replyLengthFor(const uint8_t* request, std::size_t length) {
    if (length < kHeader) return 0;
    const std::size_t quantity = quantityOf(request, length);
    switch (request[1]) {
    case function::kReadCoils:
    case function::kReadDiscreteInputs:
        // Byte count, then the bits packed eight to a byte.
        return kHeader + 1 + (quantity + 7) / 8 + kCrcSize;
    case kReadHoldingRegisters:
    case function::kReadInputRegisters:
    case kWriteAndReadRegisters:
        return kHeader + 1 + 2 * quantity + kCrcSize;
    case function::kReadExceptionStatus:
        return kHeader + 1 + kCrcSize;
    case function::kReportSlaveId:
        return 0;
    case kMaskWriteRegister:
        return kHeader + 6 + kCrcSize;
    case function::kParameter:
        // A name write is answered by its first three data bytes; a
        // parameter read or write by four.
        if (length > 3 && request[2] == parameter::kWrite && request[3] == parameter::kName)
            return kHeader + 3 + kCrcSize;
        return kEchoLength;
    default:
        // Single and multiple writes, diagnostics: the request's first
        // four data bytes come back.
        return kEchoLength;
    }
}

ExpectedReply::ExpectedReply(const uint8_t* request, std::size_t length)
    : function_(length > 1 ? request[1] : 0), normalLength_(replyLengthFor(request, length)) {}

std::size_t ExpectedReply::replyLength(const uint8_t* bytes, std::size_t count,
                                       std::size_t checked) const {
    if (count < kHeader) return 0;
    std::size_t expected = 0;
    if (bytes[1] == function_) {
        // Report Slave ID: the byte count after the function tells.
        constexpr std::size_t kByteCount = 2;
        expected = normalLength_        ? normalLength_
                   : count > kByteCount ? kHeader + 1 + bytes[kByteCount] + kCrcSize
                                        : 0;
    } else if (bytes[1] > function::kExceptionFlag) {
        expected = kExceptionLength;
    }
    if (expected == 0 || count < expected) return 0;
    // Lengths from `expected` up to `checked` were tried on an earlier call.
    for (std::size_t length = std::max(expected, checked + 1); length <= count; ++length)
        if (crcChecksOut(bytes, length)) return length;
    return 0;
}

} // namespace modproto::modbus
