// SPDX-License-Identifier: GPL-3.0-or-later
// MODBUS RTU frames out of the bytes heard. A frame's end is where the
// lengths its function allows (modbus_lengths.h) meet a CRC that checks
// out, so bytes that arrive in bursts neither merge nor split frames; a
// function the table does not know ends at the first length whose CRC
// checks out. A
// request and a reply of the same function differ in length; where they
// may not (the writes' echoes), the request waiting for its reply decides.
//
// Bytes at the front that begin no frame are unframed, one by one, until a
// frame begins. Those that could still begin one wait for more bytes; they
// are given up when a sound frame is found right after them at a silence
// of 3.5 characters, when a sound frame follows where they would end, or
// when the line stays silent (LineTiming::giveUpUs) - as a frame with a
// wrong CRC when they have a length the function allows (a reply only to
// the request waiting) and no sound frame begins inside them, else as
// unframed.
// Silences never cut a frame whose CRC checks out: adapters that deliver
// bytes in bursts make silences that are not on the line.
#pragma once

#include "framer.h"

namespace buslisten {

class ModbusFramer final : public Framer {
public:
    explicit ModbusFramer(const FramerSettings& settings);

private:
    struct Reading {
        std::size_t length = 0;
        FrameRole role = FrameRole::Request;
    };
    struct Candidates {
        std::array<Reading, 6> readings{};
        std::size_t count = 0;
        bool plausible = false; // an address and a function that can begin a frame
        bool needMore = false;  // a length still depends on bytes not heard yet
        bool scan = false;      // an unknown function: it ends at its first sound CRC
        FrameRole scanRole = FrameRole::Request;
    };

    void process(bool final, Heard& out) override;

    Candidates candidatesAt(std::size_t at) const;
    // A frame from `at` whose CRC checks out, ending at or before `limit`
    // (`closed`: no frame goes past it).
    std::optional<Reading> soundFrameAt(std::size_t at, std::size_t limit, bool closed) const;
    // The first length from `from` on at which the bytes from `at` end in
    // their CRC, within `limit`.
    std::optional<std::size_t> firstCrcMatch(std::size_t at, std::size_t from,
                                             std::size_t limit) const;
    // The same for the functions of known layout only (the look-ahead).
    std::optional<Reading> knownSoundFrameAt(std::size_t at) const;
    // Does a sound frame begin among the first `length` bytes after the first?
    bool soundFrameWithin(std::size_t length) const;
    // May the bytes from `at` still become a sound frame of known layout
    // once more bytes come?
    bool mayBecomeSoundAt(std::size_t at) const;
    // Is there surely a frame boundary at `at`?
    bool boundaryAt(std::size_t at, std::size_t limit, bool final) const;
    // The address and function at `at` are those of the request waiting.
    bool answersWaiting(std::size_t at) const;
    void emit(const Reading& reading, CheckVerdict check, Heard& out);
};

} // namespace buslisten
