// SPDX-License-Identifier: LGPL-2.1-or-later
// One operation's request and reply buffers (350 bytes each, zero-filled)
// and the transaction step over them: build, send, read the reply until it
// is whole (or the window closes), check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "tmodbus.h"

namespace modproto {

class TMODBUS::Exchange {
public:
    static constexpr std::size_t kBufferSize = 350;

    Exchange(TMODBUS& protocol, intptr_t h, uint8_t address)
        : protocol_(protocol), handle_(h), address_(address) {}
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Starts a new request: the buffer is cleared, so every byte the
    // operation does not set is 0.
    Exchange& request(uint8_t function);
    Exchange& byte(uint8_t value);
    Exchange& word(uint16_t value); // high byte first
    Exchange& bytes(const uint8_t* data, std::size_t count);

    // Seals the request with its CRC and writes it, the line's stale input
    // dropped first: 0, 15 or 16.
    int32_t send();
    // The same for a broadcast, which gets no reply: only an echoing line's
    // echo is read back (0, 15, 16 or 18).
    int32_t broadcast();
    // Reads the reply into the cleared buffer, up to the length the request
    // implies (5 bytes for an exception) or what the window brought, and
    // checks it: 0, 15, 17, 19 (CRC), 21 (not this request's answer,
    // reply_check.h) or 40 + exception code.
    int32_t receive();
    int32_t transact() {
        const int32_t code = send();
        return code != kOk ? code : receive();
    }

    // Reply bytes at fixed offsets; the CRC and whatever did not arrive read
    // as 0, and nothing is read past the buffer.
    uint8_t at(std::size_t offset) const { return offset < kBufferSize ? reply_[offset] : 0; }
    uint16_t wordAt(std::size_t offset) const {
        return static_cast<uint16_t>(at(offset) << 8 | at(offset + 1));
    }
    // `count` reply bytes from `offset`, cut short at the end of the buffer.
    std::span<const uint8_t> replyBytes(std::size_t offset, std::size_t count) const;

private:
    TMODBUS& protocol_;
    const intptr_t handle_;
    const uint8_t address_;
    std::array<uint8_t, kBufferSize> request_{};
    std::size_t requestLength_ = 0;
    std::array<uint8_t, kBufferSize> reply_{};
};

} // namespace modproto
