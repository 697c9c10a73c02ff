// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/listen_summary.h"

#include <algorithm>

namespace buslisten {

// Truncates toward zero: three paired replies totalling 1000 us average 333 us.
std::optional<int64_t> ModuleTally::averageResponseUs() const {
    if (timedReplies == 0) return std::nullopt;
    return totalResponseUs / static_cast<int64_t>(timedReplies);
}

// Unframed frames count only for the line. A broadcast is counted and, having no address, reaches
// no tally. Every addressed frame with a wrong check counts as a check error, request or reply,
// and only replies carrying a response time enter the average and the longest.
void ListenSummary::add(const Heard& heard) {
    for (const HeardFrame& frame : heard.frames) {
        if (frame.role == FrameRole::Unframed) {
            ++unframedFrames_;
            unframedBytes_ += frame.bytes.size();
            continue;
        }
        if (frame.broadcast) ++broadcasts_;
        if (!frame.address) continue;
        ModuleTally& tally = modules_[*frame.address];
        if (frame.check == CheckVerdict::Wrong) ++tally.checkErrors;
        if (frame.role == FrameRole::Request) {
            ++tally.requests;
            continue;
        }
        ++tally.replies;
        if (frame.responseUs) {
            ++tally.timedReplies;
            tally.totalResponseUs += *frame.responseUs;
            tally.longestResponseUs = std::max(tally.longestResponseUs, *frame.responseUs);
        }
    }
    // Unanswered requests without an address add to no module.
    for (const UnansweredRequest& request : heard.unanswered)
        if (request.address) ++modules_[*request.address].unanswered;
}

} // namespace buslisten
