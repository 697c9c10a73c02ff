// SPDX-License-Identifier: LGPL-2.1-or-later
// LineTransport: what carries a port's bytes - a local serial device or a
// network connection to a device server. The port record (TSerialChannel)
// keeps the port's state and the listening windows; a transport only offers
// the descriptor to wait on and single non-blocking steps, each telling what
// it did, so the windows, the write bound and the lost-line rule live once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "posix_steps.h"

namespace modproto {

// The settings of the serial line, as the port record holds them.
struct LineSettings {
    int32_t baud = 0;
    uint8_t dataBits = 8;
    uint8_t parityCode = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t stopBitCode = 0; // 0 one, 1 one and a half, 2 two
};

class LineTransport {
public:
    struct Step {
        enum Outcome {
            Moved,   // bytes went through (for a receive: `bytes` of data, maybe
                     // none when only line control arrived)
            Blocked, // nothing can move now: wait on the descriptor
            Failed,  // an error that ends the step's window but not the line
            Gone,    // the line will never work again
        };
        Outcome outcome;
        std::size_t bytes = 0;
    };

    // The open descriptor (above 2), or -1.
    virtual int descriptor() const = 0;
    // Closes the descriptor and gives up whatever the open took.
    virtual void release() = 0;
    // Takes data bytes that have arrived, up to `capacity`.
    virtual Step receive(uint8_t* buffer, std::size_t capacity) = 0;
    // Hands data bytes to the line; `bytes` is how many of `data` it took.
    virtual Step send(const uint8_t* data, std::size_t length) = 0;
    // True while bytes that send() took still wait to leave.
    virtual bool sending() const = 0;
    // Waits, until `deadline` at the latest, while the device still holds
    // bytes that have not gone out on the wire. A transport that cannot
    // tell (a network line) returns at once.
    virtual void drain(SteadyClock::time_point deadline) = 0;
    // Drops every byte that has arrived and not been read; false when the
    // line turns out to be gone.
    virtual bool dropInput() = 0;

protected:
    ~LineTransport() = default;
};

} // namespace modproto
