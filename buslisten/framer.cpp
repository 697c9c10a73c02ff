// SPDX-License-Identifier: GPL-3.0-or-later
#include "framer.h"

namespace buslisten {

namespace {

// An unframed run is given out at this length, so a line of noise still
// shows as it comes.
constexpr std::size_t kLongestUnframedRun = 256;

} // namespace

Framer::Framer(Protocol protocol, const FramerSettings& settings, FramePairing::Answers answers)
    : pending_(settings.timing, settings.measureGaps), protocol_(protocol), settings_(settings),
      pairing_(settings.replyTimeoutUs, std::move(answers)) {}

void Framer::feed(std::string_view bytes, int64_t arrivalUs, Heard& out) {
    if (bytes.empty()) return;
    pending_.append(bytes, arrivalUs);
    process(false, out);
}

void Framer::advance(int64_t nowUs, Heard& out) {
    // Silence is measured from the last arrival; only after giveUpUs is a partial line forced out
    // and the unframed run closed, while pairing is checked on every call.
    if (nowUs - pending_.lastArrivalUs() >= settings_.timing.giveUpUs) {
        if (!pending_.empty()) process(true, out);
        flushUnframed(out);
    }
    pairing_.advance(nowUs, out);
}

void Framer::finish(Heard& out) {
    process(true, out);
    flushUnframed(out);
}

void Framer::emitFrame(HeardFrame frame, std::size_t length, Heard& out) {
    flushUnframed(out);
    frame.protocol = protocol_;
    // Bytes and times are read before drop() removes them from the front.
    frame.bytes.assign(pending_.view().substr(0, length));
    frame.firstByteUs = pending_.timeAt(0);
    frame.lastByteUs = pending_.timeAt(length - 1);
    // Numbered before pairing, so a waiting request keeps its own number.
    frame.number = nextNumber_++;
    pending_.drop(length);
    if (frame.role == FrameRole::Request)
        pairing_.request(frame, out);
    else
        pairing_.reply(frame);
    // Unframed runs never count as evidence; frames whose checksum is absent do.
    if (frame.check != CheckVerdict::Wrong) ++soundFrames_;
    out.frames.push_back(std::move(frame));
}

void Framer::takeUnframed(std::size_t count, Heard& out) {
    for (std::size_t i = 0; i < count; ++i) {
        // Flushed before appending, so a run holds at most kLongestUnframedRun bytes.
        if (unframed_.bytes.size() >= kLongestUnframedRun) flushUnframed(out);
        if (unframed_.bytes.empty()) unframed_.firstByteUs = pending_.timeAt(0);
        unframed_.bytes += static_cast<char>(pending_.at(0));
        unframed_.lastByteUs = pending_.timeAt(0);
        pending_.drop(1);
    }
}

void Framer::flushUnframed(Heard& out) {
    if (unframed_.bytes.empty()) return;
    unframed_.role = FrameRole::Unframed;
    unframed_.protocol = protocol_;
    unframed_.number = nextNumber_++;
    out.frames.push_back(std::move(unframed_));
    // Reset after the move so the next run starts empty.
    unframed_ = HeardFrame{};
}

} // namespace buslisten
