// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's framing core: bytes with the times they arrived in,
// frames out (heard_frame.h), paired, nothing else. No I/O, no clock of its
// own, so it can be tested and measured on any byte stream.
//
//   FrameCore core({.protocol = std::nullopt, .baud = 9600});
//   Heard heard;
//   core.feed(chunk, nowUs, heard);   // as bytes arrive, in any chunks
//   core.advance(nowUs, heard);       // now and then while none arrive
//   core.finish(heard);               // at the end
//
// With no protocol given it is recognised from the first frames: the bytes
// are framed both ways until one way has found kFramesToRecognise sound
// frames and the other none (or kLeadToRecognise more); nothing is given
// out before, and then everything from the first byte, framed the chosen
// way. Bytes that decide nothing within kUndecidedBytes are given out as
// unframed, and recognition starts again after them.
#pragma once

#include "buslisten/heard_frame.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace buslisten {

class Framer;

struct FramingOptions {
    std::optional<Protocol> protocol; // none: recognised from the first frames
    int32_t baud = 9600;
    int bitsPerCharacter = 10; // start, data, parity and stop bits
    // The arrival times show the line's silences (a local device); false
    // for a network line, where they show nothing.
    bool measureGaps = true;
    // A request unanswered this long after its last byte has no reply.
    int64_t replyTimeoutUs = 1000000;
};

class FrameCore {
public:
    static constexpr uint64_t kFramesToRecognise = 2;
    static constexpr uint64_t kLeadToRecognise = 3;
    static constexpr std::size_t kUndecidedBytes = 4096;

    explicit FrameCore(const FramingOptions& options);
    ~FrameCore();
    FrameCore(const FrameCore&) = delete;
    FrameCore& operator=(const FrameCore&) = delete;

    // `bytes` arrived together at `arrivalUs` (times never go back).
    void feed(std::string_view bytes, int64_t arrivalUs, Heard& out);
    void advance(int64_t nowUs, Heard& out);
    void finish(Heard& out);

    // The protocol given or recognised; none while still recognising.
    std::optional<Protocol> protocol() const;

private:
    struct Trial;
    void startTrials();
    // Chooses a protocol when the evidence allows (or `forced`): its
    // frames so far go out. False when undecided.
    bool decide(bool forced, Heard& out);
    void giveOutUndecided(Heard& out);
    void passOn(Heard& from, Heard& out);

    FramingOptions options_;
    std::unique_ptr<Framer> chosen_;
    std::unique_ptr<Trial> dcon_, modbus_;
    // While recognising: the bytes so far, with their times, to give out
    // as unframed if nothing is decided.
    std::string undecidedBytes_;
    int64_t undecidedFirstUs_ = 0;
    int64_t undecidedLastUs_ = 0;
    uint64_t numbered_ = 0; // frames given out before the present framer began
    Heard step_;
};

} // namespace buslisten
