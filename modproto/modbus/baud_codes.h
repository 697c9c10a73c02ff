// SPDX-License-Identifier: LGPL-2.1-or-later
// How a panel stores its line speed (parameter 1): code 0 = 1200 up to
// code 7 = 115200, that is the position in the ten-rate list minus 3. The
// two slowest rates have no code.
#pragma once

#include <cstdint>
#include <optional>

namespace modproto::modbus {

// The code for a rate, or nothing for 300, 600 and rates outside the list.
std::optional<uint8_t> baudCode(int32_t baud);
// The rate a code stands for, or nothing for a code above 7.
std::optional<int32_t> baudForCode(uint8_t code);

} // namespace modproto::modbus
