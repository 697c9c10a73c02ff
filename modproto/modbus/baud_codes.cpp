// SPDX-License-Identifier: LGPL-2.1-or-later
#include "baud_codes.h"

#include "channel/baud_rates.h"

namespace modproto::modbus {

namespace {
constexpr int kPositionOfCodeZero = 3; // 1200 baud
}

std::optional<uint8_t> baudCode(int32_t baud) {
    const int position = baudPosition(baud);
    if (position < kPositionOfCodeZero) return std::nullopt;
    return static_cast<uint8_t>(position - kPositionOfCodeZero);
}

std::optional<int32_t> baudForCode(uint8_t code) {
    // Computed in int, not in a byte: codes 254 and 255 must not wrap round
    // to the two slowest rates.
    const int32_t baud = baudAtPosition(code + kPositionOfCodeZero);
    if (baud == 0) return std::nullopt;
    return baud;
}

} // namespace modproto::modbus
