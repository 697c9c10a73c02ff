// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_bits.h"

// Converts between the four port bytes and the 32-bit line mask. linesOf() shifts byte p left by
// 8p bits, and bytesOf() takes each 8-bit slice back.
uint32_t linesOf(const PortBytes& bytes) {
    uint32_t lines = 0;
    for (int port = 0; port < kDioPorts; ++port)
        lines |= uint32_t{bytes[static_cast<std::size_t>(port)]} << (kLinesPerPort * port);
    return lines;
}

PortBytes bytesOf(uint32_t lines) {
    PortBytes bytes{};
    for (int port = 0; port < kDioPorts; ++port)
        bytes[static_cast<std::size_t>(port)] =
            static_cast<uint8_t>((lines >> (kLinesPerPort * port)) & 0xFFu);
    return bytes;
}

uint32_t firstLines(int count) {
    if (count <= 0) return 0;
    // Shifting 1u by 32 is undefined, so 32 and more give all ones. For example, 27 gives
    // 0x07FFFFFF.
    return count >= kDioMaxLines ? 0xFFFFFFFFu : (1u << count) - 1u;
}
