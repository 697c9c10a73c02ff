// SPDX-License-Identifier: LGPL-2.1-or-later
// The ten line speeds the modules and the port accept, in their fixed order.
// DCON baud codes (01..0A) and MODBUS baud positions are indexed by this
// list.
#pragma once

#include <array>
#include <cstdint>

namespace modproto {

inline constexpr std::array<int32_t, 10> kBaudRates = {300,  600,   1200,  2400,  4800,
                                                       9600, 19200, 38400, 57600, 115200};

// Position 1..10 of a rate in kBaudRates, or 0 when it is not one of them.
constexpr int baudPosition(int32_t baud) {
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        if (kBaudRates[i] == baud) return static_cast<int>(i) + 1;
    return 0;
}

// The rate at position 1..10, or 0 outside the list.
constexpr int32_t baudAtPosition(int position) {
    return position >= 1 && position <= static_cast<int>(kBaudRates.size())
               ? kBaudRates[static_cast<std::size_t>(position) - 1]
               : 0;
}

} // namespace modproto
