// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/frame_core.h"

#include "dcon_framer.h"
#include "modbus_framer.h"

namespace buslisten {

// While the protocol is undecided, each trial keeps what its framer made, and nothing of it goes
// out until one is chosen.
struct FrameCore::Trial {
    std::unique_ptr<Framer> framer;
    Heard heard; // what it made so far
};

namespace {

FramerSettings settingsFor(const FramingOptions& options) {
    FramerSettings settings;
    settings.timing = lineTimingFor(options.baud, options.bitsPerCharacter);
    settings.measureGaps = options.measureGaps;
    settings.replyTimeoutUs = options.replyTimeoutUs;
    return settings;
}

// Every protocol other than Dcon gets the MODBUS framer.
std::unique_ptr<Framer> makeFramer(Protocol protocol, const FramingOptions& options) {
    if (protocol == Protocol::Dcon) return std::make_unique<DconFramer>(settingsFor(options));
    return std::make_unique<ModbusFramer>(settingsFor(options));
}

} // namespace

FrameCore::FrameCore(const FramingOptions& options) : options_(options) {
    // With no protocol given, both framers hear every byte until one is chosen.
    if (options_.protocol)
        chosen_ = makeFramer(*options_.protocol, options_);
    else
        startTrials();
}

FrameCore::~FrameCore() = default;

std::optional<Protocol> FrameCore::protocol() const {
    if (chosen_) return chosen_->protocol();
    return std::nullopt;
}

void FrameCore::startTrials() {
    // Fresh framers number from 1 again, and whatever the old ones held is forgotten.
    dcon_ = std::make_unique<Trial>(Trial{makeFramer(Protocol::Dcon, options_), {}});
    modbus_ = std::make_unique<Trial>(Trial{makeFramer(Protocol::Modbus, options_), {}});
    undecidedBytes_.clear();
}

// Frames a framer numbered from 1 get the numbers after those given out
// before it began.
void FrameCore::passOn(Heard& from, Heard& out) {
    // numbered_ counts what was given out before the framer began: with numbered_ 3, frame 1
    // becomes 4 and a reply to request 1 points to 4; a requestNumber of 0 means unpaired and
    // stays 0.
    for (HeardFrame& frame : from.frames) {
        frame.number += numbered_;
        if (frame.requestNumber != 0) frame.requestNumber += numbered_;
        out.frames.push_back(std::move(frame));
    }
    for (UnansweredRequest& request : from.unanswered) {
        request.number += numbered_;
        out.unanswered.push_back(request);
    }
    // Emptied so step_ can be reused and a trial's frames are never given out twice.
    from.clear();
}

bool FrameCore::decide(bool forced, Heard& out) {
    const uint64_t dcon = dcon_->framer->soundFrames();
    const uint64_t modbus = modbus_->framer->soundFrames();
    const auto clearly = [](uint64_t mine, uint64_t other) {
        // A protocol is clear once it has kFramesToRecognise sound frames while the other has
        // none, or leads the other by kLeadToRecognise.
        return (mine >= kFramesToRecognise && other == 0) || mine >= other + kLeadToRecognise;
    };
    std::unique_ptr<Trial>* pick = nullptr;
    // Forced, any lead is enough; a tie, even at zero, chooses neither, and DCON is tried first.
    if (clearly(dcon, modbus) || (forced && dcon > modbus))
        pick = &dcon_;
    else if (clearly(modbus, dcon) || (forced && modbus > dcon))
        pick = &modbus_;
    if (!pick) return false;
    // The chosen trial's held frames go out renumbered; the other trial's are dropped.
    chosen_ = std::move((*pick)->framer);
    passOn((*pick)->heard, out);
    dcon_.reset();
    modbus_.reset();
    undecidedBytes_.clear();
    return true;
}

void FrameCore::giveOutUndecided(Heard& out) {
    if (undecidedBytes_.empty()) return;
    HeardFrame frame;
    frame.number = ++numbered_;
    frame.bytes = std::move(undecidedBytes_);
    frame.firstByteUs = undecidedFirstUs_;
    frame.lastByteUs = undecidedLastUs_;
    out.frames.push_back(std::move(frame));
    startTrials();
}

void FrameCore::feed(std::string_view bytes, int64_t arrivalUs, Heard& out) {
    if (bytes.empty()) return;
    if (chosen_) {
        chosen_->feed(bytes, arrivalUs, step_);
        passOn(step_, out);
        return;
    }
    // The run's first time is set only when a new run begins.
    if (undecidedBytes_.empty()) undecidedFirstUs_ = arrivalUs;
    undecidedBytes_.append(bytes);
    undecidedLastUs_ = arrivalUs;
    dcon_->framer->feed(bytes, arrivalUs, dcon_->heard);
    modbus_->framer->feed(bytes, arrivalUs, modbus_->heard);
    // Neither protocol clear after kUndecidedBytes: the bytes go out as one frame with no protocol
    // and both trials start over.
    if (!decide(false, out) && undecidedBytes_.size() >= kUndecidedBytes) giveOutUndecided(out);
}

void FrameCore::advance(int64_t nowUs, Heard& out) {
    if (chosen_) {
        chosen_->advance(nowUs, step_);
        passOn(step_, out);
        return;
    }
    dcon_->framer->advance(nowUs, dcon_->heard);
    modbus_->framer->advance(nowUs, modbus_->heard);
    // Time alone can settle the choice, as time-outs turn held bytes into frames.
    decide(false, out);
}

void FrameCore::finish(Heard& out) {
    if (chosen_) {
        chosen_->finish(step_);
        passOn(step_, out);
        return;
    }
    dcon_->framer->finish(dcon_->heard);
    modbus_->framer->finish(modbus_->heard);
    // At the end the larger count wins; on a tie the bytes go out raw.
    if (!decide(true, out)) giveOutUndecided(out);
}

} // namespace buslisten
