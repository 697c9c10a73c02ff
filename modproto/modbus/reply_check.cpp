// SPDX-License-Identifier: LGPL-2.1-or-later
#include "reply_check.h"

#include <algorithm>

#include "register_map.h"
#include "reply_length.h"
#include "result_codes.h"

namespace modproto::modbus {

namespace {

constexpr std::size_t kHeader = 2; // address, function
constexpr std::size_t kByteCount = 2;
// An exception: address, function + 0x80, exception code.
constexpr std::size_t kExceptionLength = 3;
// An echo: the request's first four data bytes (address or sub-function,
// then a value or quantity).
constexpr std::size_t kEchoLength = kHeader + 4;
// The panel's short answer to a name write: the function and the two bytes
// naming the write (0D 00 CD), after the address.
constexpr std::size_t kNameWriteAnswer = kHeader + 2;

bool sameBytes(std::span<const uint8_t> request, std::span<const uint8_t> reply,
               std::size_t count) {
    return request.size() >= count && reply.size() >= count &&
           std::equal(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(count),
                      reply.begin());
}

// Function 13: a read answers FF, the number, then the value as a word; a
// write echoes its four bytes (a name write may answer with its first two).
bool answersParameter(std::span<const uint8_t> request, std::span<const uint8_t> reply) {
    if (request.size() > kHeader && request[kHeader] == parameter::kRead)
        return reply.size() == kEchoLength && sameBytes(request, reply, kHeader + 2);
    const bool nameWrite = request.size() > kHeader + 1 && request[kHeader + 1] == parameter::kName;
    if (nameWrite && reply.size() == kNameWriteAnswer)
        return sameBytes(request, reply, kNameWriteAnswer);
    return reply.size() == kEchoLength && sameBytes(request, reply, kEchoLength);
}

// The byte count says how many data bytes follow: exactly the frame's.
bool countsItsData(std::span<const uint8_t> reply) {
    return reply.size() > kByteCount && reply[kByteCount] == reply.size() - kByteCount - 1;
}

bool answersFunction(std::span<const uint8_t> request, std::span<const uint8_t> reply) {
    switch (request[1]) {
    case function::kReadCoils:
    case function::kReadDiscreteInputs:
    case function::kReadInputRegisters:
        // As many data bytes as the request asked for: a shorter answer
        // would leave values undecoded and a longer one is another frame.
        return countsItsData(reply) &&
               reply[kByteCount] == dataBytesAsked(request.data(), request.size());
    case function::kReportSlaveId:
        return countsItsData(reply);
    case function::kReadExceptionStatus:
        return reply.size() == kHeader + 1;
    case function::kWriteSingleCoil:
    case function::kWriteSingleRegister:
    case function::kWriteMultipleCoils:
    case function::kWriteMultipleRegisters:
        // The written address and value, or address and quantity, come back.
        return reply.size() == kEchoLength && sameBytes(request, reply, kEchoLength);
    case function::kDiagnostics:
        // The sub-function comes back; the data word is the answer.
        return reply.size() == kEchoLength && sameBytes(request, reply, kHeader + 2);
    case function::kParameter:
        return answersParameter(request, reply);
    default:
        return true;
    }
}

} // namespace

int32_t checkReply(std::span<const uint8_t> request, std::span<const uint8_t> reply) {
    if (request.size() < kHeader || reply.size() < kHeader || reply[0] != request[0])
        return kModuleError;
    const uint8_t asked = request[1];
    if (reply[1] == (asked | function::kExceptionFlag) && asked < function::kExceptionFlag)
        return reply.size() == kExceptionLength ? kModbusException + reply[kHeader] : kModuleError;
    if (reply[1] != asked) return kModuleError;
    return answersFunction(request, reply) ? kOk : kModuleError;
}

} // namespace modproto::modbus
