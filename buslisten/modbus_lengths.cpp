// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/modbus_lengths.h"

#include <cstdint>
#include <initializer_list>

namespace buslisten {

namespace {

constexpr std::size_t kCrc = 2;

FrameLengths lengths(std::initializer_list<std::size_t> values) {
    FrameLengths result;
    for (const std::size_t value : values)
        result.values[result.count++] = value;
    return result;
}

FrameLengths needMore() {
    FrameLengths result;
    result.needMore = true;
    return result;
}

FrameLengths unknown() {
    FrameLengths result;
    result.unknown = true;
    return result;
}

// A length fixed by the byte count at `at`: the bytes up to and including
// the count, the counted bytes, the CRC. No function counts zero bytes.
FrameLengths countedAt(std::string_view head, std::size_t at) {
    if (head.size() <= at) return needMore();
    const auto count = static_cast<uint8_t>(head[at]);
    if (count == 0) return {};
    return lengths({at + 1 + count + kCrc});
}

uint8_t functionOf(std::string_view head) {
    return head.size() > 1 ? static_cast<uint8_t>(head[1]) : 0;
}

} // namespace

bool modbusFunctionKnown(int function) {
    switch (function) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x14:
    case 0x15:
    case 0x16:
    case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

bool modbusFunctionAssigned(int function) {
    constexpr int kEncapsulatedInterface = 0x2B;
    return modbusFunctionKnown(function) || function == kEncapsulatedInterface ||
           (function >= 65 && function <= 72) || (function >= 100 && function <= 110);
}

FrameLengths modbusRequestLengths(std::string_view head) {
    switch (functionOf(head)) {
    case 0x01: // read coils, discrete inputs, holding and input registers
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05: // write single coil, single register
    case 0x06:
    case 0x08: // diagnostics: sub-function and one word
        return lengths({8});
    case 0x07: // read exception status, event counter and log, report slave ID
    case 0x0B:
    case 0x0C:
    case 0x11:
        return lengths({4});
    case 0x0D:
        // The panel's parameters: a read (FF, number), a write (00, number,
        // 00, value) or the name write (00, CD, 20 bytes).
        return lengths({6, 8, 26});
    case 0x0F: // write multiple coils, registers: address, quantity, count
    case 0x10:
        return countedAt(head, 6);
    case 0x14: // read, write file record
    case 0x15:
        return countedAt(head, 2);
    case 0x16: // mask write register
        return lengths({10});
    case 0x17: // read/write multiple registers: two addresses, two quantities
        return countedAt(head, 10);
    case 0x18: // read FIFO queue
        return lengths({6});
    default:
        return unknown();
    }
}

FrameLengths modbusReplyLengths(std::string_view head) {
    const uint8_t function = functionOf(head);
    if (function > 0x80) return lengths({5}); // an exception: its code only
    switch (function) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x0C:
    case 0x11:
    case 0x14:
    case 0x15:
    case 0x17:
        return countedAt(head, 2);
    case 0x05: // the writes and diagnostics echo two words
    case 0x06:
    case 0x08:
    case 0x0B:
    case 0x0F:
    case 0x10:
        return lengths({8});
    case 0x07:
        return lengths({5});
    case 0x0D:
        // A value (FF, number, 00, value), the name (FF, CD, 20 bytes), a
        // write's echo, or the name write's short answer (00, CD).
        return lengths({6, 8, 26});
    case 0x16:
        return lengths({10});
    case 0x18: { // a two-byte byte count
        if (head.size() < 4) return needMore();
        const std::size_t count =
            static_cast<uint8_t>(head[2]) << 8 | static_cast<uint8_t>(head[3]);
        if (count == 0) return {};
        return lengths({4 + count + kCrc});
    }
    default:
        return unknown();
    }
}

} // namespace buslisten
