// SPDX-License-Identifier: LGPL-2.1-or-later
// Time on a serial line at a port's settings: how long characters take on
// the wire, how long a write may wait for the line, and how long a gap
// between two bytes may be before the bytes no longer belong together.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace modproto {

// How long a write may wait for the line to take a frame. Flow control is off,
// so a line that takes nothing is a wedged adapter or a far end that never
// drains: the write gives up once the frame could have crossed the wire
// twice, plus a margin for the adapter's own latency (USB adapters poll every
// few milliseconds).
inline constexpr uint32_t kWriteMarginMs = 50;

// Bits one character takes: start bit, data bits, parity bit, stop bits
// (one and a half counts as two).
constexpr uint32_t characterBits(uint8_t dataBits, uint8_t parityCode, uint8_t stopBitCode) {
    return 1u + dataBits + (parityCode != 0 ? 1u : 0u) + (stopBitCode != 0 ? 2u : 1u);
}

// The time `length` characters take on the wire, rounded up to a microsecond.
constexpr std::chrono::microseconds wireTime(std::size_t length, int32_t baud,
                                             uint32_t bitsPerCharacter) {
    if (baud <= 0) return std::chrono::microseconds(0);
    const uint64_t bits = static_cast<uint64_t>(length) * bitsPerCharacter;
    const uint64_t rate = static_cast<uint64_t>(baud);
    return std::chrono::microseconds(static_cast<int64_t>((bits * 1000000 + rate - 1) / rate));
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

// Room above the line's own timing for the way bytes reach the program: a
// USB adapter hands them on when its latency timer runs out.
//
// Inside a reply the room is generous: an adapter whose driver ignored the
// request for low latency keeps its default 16 ms timer, and a generous gap
// costs nothing while replies are whole (a whole reply ends the read at
// once); it only decides how long a reply cut short is waited for.
inline constexpr std::chrono::microseconds kReplyDeliveryMargin{20000};
// Before the first byte the room is small, because every silent exchange
// pays it (a module search makes hundreds): a low-latency adapter's 1 ms
// timer plus scheduling.
inline constexpr std::chrono::microseconds kFirstByteDeliveryMargin{2000};

// The longest gap between two bytes of one reply: one and a half characters
// (the most a MODBUS RTU frame may leave between its characters; a DCON
// module sends its line back to back too) plus the reply delivery margin. A
// reply still arriving when its window closes is read on while its bytes
// keep within this gap; and after a failed reply, a line is quiet once no
// byte has come for this long.
constexpr std::chrono::microseconds interCharacterBound(int32_t baud, uint32_t bitsPerCharacter) {
    // 3 / 2 characters, rounded up.
    const auto three = wireTime(3, baud, bitsPerCharacter);
    return std::chrono::microseconds((three.count() + 1) / 2) + kReplyDeliveryMargin;
}

// A reply whose start bit went out just as its window closed shows its
// first byte one character later, plus the first-byte delivery margin: a
// module operation's read listens this long past its window before it
// takes the line for silent.
constexpr std::chrono::microseconds lateStartBound(int32_t baud, uint32_t bitsPerCharacter) {
    return wireTime(1, baud, bitsPerCharacter) + kFirstByteDeliveryMargin;
}

} // namespace modproto
