// SPDX-License-Identifier: GPL-3.0-or-later
// SearchLine: what the module search needs of a line, so that the search's
// logic can be driven by the protocol library (LibraryLine) or, in tests,
// by a scripted bus with a clock of its own.
#pragma once

#include <chrono>
#include <cstdint>

namespace modsearch {

using Clock = std::chrono::steady_clock;

class SearchLine {
public:
    virtual ~SearchLine() = default;

    // Opens the line at `baud`, 8 data bits, no parity, one stop bit, with
    // `windowMs` as its read time-out (closing it first if it is open).
    // Returns the library's result code (0 success).
    virtual int32_t open(int32_t baud, int windowMs) = 0;
    // Closes the line; the library's result code.
    virtual int32_t close() = 0;
    // One ReadModuleName exchange: the name goes into `name` (30 bytes),
    // written only on success. The library's result code.
    virtual int32_t readName(uint8_t address, uint8_t checksum, char* name) = 0;
    // Listens to the open line without sending anything for `duration`, and
    // on while bytes keep coming; `heard` tells whether any came. The
    // library's result code (0 heard, 17 silence; 15 when the line was lost).
    virtual int32_t listen(std::chrono::milliseconds duration, bool& heard) = 0;
    // The time the search measures its probes by.
    virtual Clock::time_point now() const = 0;
};

} // namespace modsearch
