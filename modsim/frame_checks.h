// SPDX-License-Identifier: GPL-3.0-or-later
// The two frame checks a module applies: the DCON checksum (sum of the bytes
// modulo 256 as two upper-case hexadecimal digits) and CRC-16/MODBUS.
// Written here, apart from the library, so the simulator catches its faults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modsim {

uint8_t dconSum(std::string_view bytes);
// "$01M" -> "$01MD2".
std::string withDconChecksum(std::string_view body);
// Strips and checks the two digits at the end of a body (the line without
// its CR); nothing when they are missing or wrong (lower case never matches).
std::optional<std::string> withoutDconChecksum(std::string_view body);

uint16_t modbusCrc(std::string_view bytes);
// Appends the CRC, low byte first.
std::string withModbusCrc(std::string_view frame);
// True when the frame (at least address, function and CRC) ends in its CRC.
bool modbusCrcValid(std::string_view frame);

} // namespace modsim
