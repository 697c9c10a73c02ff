// SPDX-License-Identifier: GPL-3.0-or-later
// The MODBUS RTU CRC-16 (polynomial 0xA001 reflected, start 0xFFFF), the
// listener's own: it links nothing of the protocol library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace buslisten {

inline constexpr uint16_t kModbusCrcStart = 0xFFFF;

uint16_t modbusCrc(std::string_view bytes);
// The CRC so far, one byte further.
uint16_t modbusCrcAdd(uint16_t crc, uint8_t byte);

// True when the last two bytes of `frame` (low byte first) are the CRC of
// the bytes before them.
bool modbusCrcChecksOut(std::string_view frame);

} // namespace buslisten
