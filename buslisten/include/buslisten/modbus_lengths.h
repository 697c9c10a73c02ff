// SPDX-License-Identifier: GPL-3.0-or-later
// How long a MODBUS RTU frame is, read from its first bytes: the lengths a
// request and a reply with that function may have (address to CRC), the
// way the public functions and the operator panel's parameter function lay
// them out. The listener's own table: RTU frames carry no end marker a
// listener can rely on, so the length, checked by the CRC, finds the end.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace buslisten {

inline constexpr std::size_t kShortestModbusFrame = 4; // address, function, CRC
inline constexpr std::size_t kLongestModbusFrame = 256;

struct FrameLengths {
    // Up to three lengths the frame may have, in no particular order.
    std::array<std::size_t, 3> values{};
    std::size_t count = 0;
    // A length still depends on a byte not yet heard (a byte count).
    bool needMore = false;
    // The function's layout is not in the table: only the CRC can tell.
    bool unknown = false;
};

// `head`: the frame's first bytes (at least address and function).
FrameLengths modbusRequestLengths(std::string_view head);
FrameLengths modbusReplyLengths(std::string_view head);

// A function code the table knows (1..127); an exception is its code + 0x80.
bool modbusFunctionKnown(int function);
// A function code in use: those the table knows, the encapsulated
// interface (2B) and the user-defined ranges (65-72, 100-110). Other codes
// begin no frame.
bool modbusFunctionAssigned(int function);

} // namespace buslisten
