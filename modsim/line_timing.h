// SPDX-License-Identifier: GPL-3.0-or-later
// Time on a real serial line, for the bus's frame ends and its wire-time
// emulation.
#pragma once

#include <chrono>
#include <cstdint>

namespace modsim::line {

using Duration = std::chrono::nanoseconds;

// A character is 10 bits on the modules' lines: start bit, 8 data bits,
// stop bit.
inline constexpr int kBitsPerCharacter = 10;

inline Duration characterTime(int32_t baud) {
    return Duration(std::chrono::seconds(kBitsPerCharacter)) / baud;
}

// The silence that ends a MODBUS RTU frame: 3.5 characters, and a fixed
// 1.75 ms above 19200 bit/s, as the MODBUS serial-line guide sets it.
inline Duration frameGap(int32_t baud) {
    if (baud > 19200) return std::chrono::microseconds(1750);
    return characterTime(baud) * 7 / 2;
}

// What a module takes between hearing a request and starting its reply.
inline constexpr Duration kTurnaround = std::chrono::milliseconds(1);

} // namespace modsim::line
