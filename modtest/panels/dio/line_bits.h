// SPDX-License-Identifier: GPL-3.0-or-later
// The discrete module's lines as the library carries them: four port bytes
// (A, B, C, D), bit b of byte p being line 8p + b, and as one 32-bit mask with
// bit n for line n.
#pragma once

#include <array>
#include <cstdint>

using PortBytes = std::array<uint8_t, 4>;

constexpr int kDioPorts = 4;
constexpr int kLinesPerPort = 8;
constexpr int kDioMaxLines = kDioPorts * kLinesPerPort;

uint32_t linesOf(const PortBytes& bytes);
PortBytes bytesOf(uint32_t lines);
// Bits 0 .. count-1 set (count 0..32).
uint32_t firstLines(int count);
inline bool lineSet(uint32_t lines, int line) {
    return ((lines >> line) & 1u) != 0;
}
