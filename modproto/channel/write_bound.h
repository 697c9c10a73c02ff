// How long a write may wait for the line to take a frame. Flow control is off,
// so a line that takes nothing is a wedged adapter or a far end that never
// drains: the write gives up once the frame could have crossed the wire
// twice, plus a margin for the adapter's own latency (USB adapters poll every
// few milliseconds).
#pragma once

#include <cstddef>
#include <cstdint>

namespace modproto {

inline constexpr uint32_t kWriteMarginMs = 50;

// Bits one character takes: start bit, data bits, parity bit, stop bits
// (one and a half counts as two).
constexpr uint32_t characterBits(uint8_t dataBits, uint8_t parityCode, uint8_t stopBitCode) {
    return 1u + dataBits + (parityCode != 0 ? 1u : 0u) + (stopBitCode != 0 ? 2u : 1u);
}

// Milliseconds a write of `length` bytes may take at `baud` before it fails.
constexpr uint32_t writeBoundMs(std::size_t length, int32_t baud, uint32_t bitsPerCharacter) {
    if (baud <= 0) return kWriteMarginMs;
    constexpr uint64_t kLongest = 0x7fffffff; // what a poll() time-out can hold
    const uint64_t bits = static_cast<uint64_t>(length) * bitsPerCharacter;
    const uint64_t rate = static_cast<uint64_t>(baud);
    const uint64_t wireMs = (bits * 1000 + rate - 1) / rate; // rounded up
    const uint64_t bound = 2 * wireMs + kWriteMarginMs;
    return static_cast<uint32_t>(bound < kLongest ? bound : kLongest);
}

} // namespace modproto
