// SPDX-License-Identifier: LGPL-2.1-or-later
#include "crc.h"

namespace modproto::modbus {

uint16_t crc16(const uint8_t* bytes, std::size_t length) {
    uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The bit shifted out of the low end decides whether the reflected polynomial 0xA001
            // is folded in.
            const bool carry = crc & 1u;
            crc >>= 1;
            if (carry) crc ^= 0xA001;
        }
    }
    return crc;
}

std::size_t appendCrc(uint8_t* frame, std::size_t length) {
    const uint16_t crc = crc16(frame, length);
    frame[length] = static_cast<uint8_t>(crc & 0xFF);
    frame[length + 1] = static_cast<uint8_t>(crc >> 8);
    return length + 2;
}

bool crcChecksOut(const uint8_t* block, std::size_t length) {
    // Once appendCrc has added the CRC low byte first, the CRC over the data and its CRC comes out
    // 0; a block shorter than 2 bytes cannot hold a CRC and fails.
    return length >= 2 && crc16(block, length) == 0;
}

} // namespace modproto::modbus
