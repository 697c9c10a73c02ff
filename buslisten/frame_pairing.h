// SPDX-License-Identifier: GPL-3.0-or-later
// Pairs each reply with the request before it and measures the time
// between them; tells which requests went unanswered. One request waits
// for its reply at a time, as on a bus with one master: a new request, or
// the reply time-out, gives the waiting one up.
#pragma once

#include "buslisten/heard_frame.h"

#include <functional>
#include <optional>

namespace buslisten {

struct WaitingRequest {
    uint64_t number = 0;
    std::optional<int> address;
    int function = -1;
    char lead = 0; // DCON: the request's first character
    CheckVerdict check = CheckVerdict::Absent;
    int64_t lastByteUs = 0;
};

class FramePairing {
public:
    // Whether `reply` answers `request` (protocol's rule).
    using Answers = std::function<bool(const WaitingRequest& request, const HeardFrame& reply)>;

    FramePairing(int64_t replyTimeoutUs, Answers answers)
        : replyTimeoutUs_(replyTimeoutUs), answers_(std::move(answers)) {}

    const std::optional<WaitingRequest>& waiting() const { return waiting_; }

    // A numbered request: the one waiting before it is unanswered; a
    // broadcast waits for nothing.
    void request(const HeardFrame& request, Heard& out);
    // Sets the reply's request, its response time and, when it names none,
    // its module, if it answers the waiting request.
    void reply(HeardFrame& reply);
    // Gives the waiting request up once its time-out has passed by `nowUs`.
    void advance(int64_t nowUs, Heard& out);

private:
    void giveUp(Heard& out);

    int64_t replyTimeoutUs_;
    Answers answers_;
    std::optional<WaitingRequest> waiting_;
};

} // namespace buslisten
