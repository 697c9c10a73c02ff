// SPDX-License-Identifier: GPL-3.0-or-later
// The summary of a listening, per module address: requests, replies,
// requests left unanswered, frames with a wrong checksum or CRC, and the
// average and longest response time (request's last byte to reply's last
// byte, paired replies only). Unframed bytes are counted for the line.
#pragma once

#include "buslisten/heard_frame.h"

#include <cstdint>
#include <map>

namespace buslisten {

struct ModuleTally {
    uint64_t requests = 0;
    uint64_t replies = 0;
    uint64_t unanswered = 0;
    uint64_t checkErrors = 0;
    uint64_t timedReplies = 0; // replies paired with their request
    int64_t totalResponseUs = 0;
    int64_t longestResponseUs = 0;

    // The average response time; none before a reply was paired.
    std::optional<int64_t> averageResponseUs() const;
};

class ListenSummary {
public:
    void add(const Heard& heard);
    void clear() { *this = ListenSummary{}; }

    // By address, in address order; broadcasts and frames that name no
    // module are not listed.
    const std::map<int, ModuleTally>& modules() const { return modules_; }
    uint64_t broadcasts() const { return broadcasts_; }
    uint64_t unframedFrames() const { return unframedFrames_; }
    uint64_t unframedBytes() const { return unframedBytes_; }

private:
    std::map<int, ModuleTally> modules_;
    uint64_t broadcasts_ = 0;
    uint64_t unframedFrames_ = 0;
    uint64_t unframedBytes_ = 0;
};

} // namespace buslisten
