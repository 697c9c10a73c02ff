// SPDX-License-Identifier: GPL-3.0-or-later
// What both protocols' framers share: the bytes held until they form a
// frame, the run of bytes that form none (given out as one unframed frame
// when a frame follows, the line falls silent or it reaches 256 bytes;
// silences inside it are not trusted to part it: an adapter's bursts make
// them), numbering and pairing.
#pragma once

#include "frame_pairing.h"
#include "pending_bytes.h"

#include "buslisten/heard_frame.h"
#include "buslisten/line_timing.h"

namespace buslisten {

struct FramerSettings {
    LineTiming timing;
    bool measureGaps = true;
    int64_t replyTimeoutUs = 1000000;
};

class Framer {
public:
    Framer(Protocol protocol, const FramerSettings& settings, FramePairing::Answers answers);
    virtual ~Framer() = default;
    Framer(const Framer&) = delete;
    Framer& operator=(const Framer&) = delete;

    Protocol protocol() const { return protocol_; }

    void feed(std::string_view bytes, int64_t arrivalUs, Heard& out);
    // Time has passed without bytes: what waited for bytes that did not
    // come is given up, and so is a request whose reply did not come.
    void advance(int64_t nowUs, Heard& out);
    // The end of listening: everything held is given out.
    void finish(Heard& out);

    // Requests and replies heard whole and sound so far: the evidence that
    // the line speaks this protocol.
    uint64_t soundFrames() const { return soundFrames_; }

protected:
    // Frames and unframed bytes from the front of pending_ as far as they
    // can be told now; `final`: no more bytes will join them.
    virtual void process(bool final, Heard& out) = 0;

    // Gives out the first `length` pending bytes as `frame` (its role,
    // module, function or command and check set by the caller).
    void emitFrame(HeardFrame frame, std::size_t length, Heard& out);
    // The first `count` pending bytes form no frame.
    void takeUnframed(std::size_t count, Heard& out);

    const std::optional<WaitingRequest>& waitingRequest() const { return pairing_.waiting(); }
    bool measuresGaps() const { return settings_.measureGaps; }

    PendingBytes pending_;

private:
    void flushUnframed(Heard& out);

    Protocol protocol_;
    FramerSettings settings_;
    FramePairing pairing_;
    uint64_t nextNumber_ = 1;
    uint64_t soundFrames_ = 0;
    HeardFrame unframed_; // the run being gathered (bytes empty: none)
};

} // namespace buslisten
