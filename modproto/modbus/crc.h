// SPDX-License-Identifier: LGPL-2.1-or-later
// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001, no final
// XOR, carried after the frame low byte first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modproto::modbus {

// The CRC of `length` bytes, computed bit by bit.
uint16_t crc16(const uint8_t* bytes, std::size_t length);

// Stores the CRC of the first `length` bytes in the two bytes after them (low
// byte first) and returns the frame length with the CRC. The buffer must hold
// length + 2 bytes.
std::size_t appendCrc(uint8_t* frame, std::size_t length);

// True when a block ends in its own CRC: the CRC over the whole block is 0.
bool crcChecksOut(const uint8_t* block, std::size_t length);

} // namespace modproto::modbus
