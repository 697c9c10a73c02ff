// SPDX-License-Identifier: GPL-3.0-or-later
#include "analog_signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modsim {

namespace {

// Shapes by channel: sine, triangle, square, sawtooth; one period is 1.
double shape(int channel, double phase) {
    const double x = phase - std::floor(phase);
    switch (channel % 4) {
    case 0:
        return std::sin(2 * std::numbers::pi * x);
    case 1:
        return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
    case 2:
        return x < 0.5 ? 1.0 : -1.0;
    default:
        return 2 * x - 1;
    }
}

// A small hash noise, the same for the same channel and instant.
int noise(int channel, double seconds) {
    uint32_t h = static_cast<uint32_t>(seconds * 1000.0) * 2654435761u ^
                 static_cast<uint32_t>(channel) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<int>(h % 21) - 10; // -10..10
}

} // namespace

int16_t analogSignal(int channel, double seconds) {
    const double period = 0.5 + 0.25 * channel; // 0.5 s .. 4.25 s
    const double amplitude = 2000.0 + 250.0 * channel;
    const double offset = (channel - 8) * 300.0;
    const double value =
        offset + amplitude * shape(channel, seconds / period) + noise(channel, seconds);
    return static_cast<int16_t>(std::clamp(std::lround(value), -9999L, 9999L));
}

} // namespace modsim
