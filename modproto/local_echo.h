// SPDX-License-Identifier: LGPL-2.1-or-later
// LocalEcho: module operations on a line that echoes every request.
//
// A 2-wire RS-485 converter hears its own transmission, so each byte of a
// request comes back ahead of the module's reply. With echo suppression on
// for the port (MODPROTO_ECHOn=1, see channel/device_modes.h) an operation
// reads the echo and the reply in one listening window, checks that the echo
// is exactly the request it sent, and hands on only the reply. An echo that
// differs (another station spoke at the same time) or that is not whole when
// the window closes fails the exchange with 18. A differing byte ends the
// window at once: nothing that follows a collision is worth waiting for.
//
// The line is any Line: the echo is the converter's, not the device's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "channel/line.h"
#include "channel/serial_channel.h"

namespace modproto {

class LocalEcho {
public:
    // Room for the longest request a module operation sends (its buffers
    // are at most this long; the longest MODBUS request is 167 bytes).
    static constexpr std::size_t kRequestMax = 350;
    // One window: the echo, then as much as a read without echo takes.
    static constexpr std::size_t kWindowMax = kRequestMax + TSerialChannel::kReadMax;

    // Turns suppression on or off for the port just opened.
    void enable(bool on) {
        on_ = on;
        expectedLength_ = 0;
    }
    bool on() const { return on_; }

    // The request that just went out, sealed (checksum or CRC included).
    void expect(const uint8_t* frame, std::size_t length);

    // One listening window on `line` into window(): it ends once `reply`
    // finds a whole reply after the echo (with `reply` null: once the echo
    // is in), at once when the echo differs, else when the window closes.
    // Returns the number of bytes in window().
    std::size_t read(Line& line, const ReplyBoundary* reply);
    const uint8_t* window() const { return window_; }

    // 0 when the window begins with the whole echo, else 18.
    int32_t checkEcho(std::size_t windowLength) const;
    // Copies what followed the echo (checkEcho said 0) to `reply`, at most
    // TSerialChannel::kReadMax bytes, and returns its length.
    std::size_t copyReply(std::size_t windowLength, uint8_t* reply) const;

private:
    class EchoThenReply;

    bool on_ = false;
    uint8_t expected_[kRequestMax] = {};
    std::size_t expectedLength_ = 0;
    uint8_t window_[kWindowMax] = {};
};

} // namespace modproto
