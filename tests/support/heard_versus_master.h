// SPDX-License-Identifier: GPL-3.0-or-later
// Compares what a bus listener heard with what the master on that bus says
// it sent and received (its own trace): every frame, in order, with the
// same bytes and direction, nothing unframed, nothing else; each reply
// paired with the request right before it and timed; each request that got
// no reply (broadcasts aside) told as unanswered.
#pragma once

#include <buslisten/heard_frame.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

struct MasterFrame {
    bool request = true;
    std::string bytes;
    bool broadcast = false; // a request that waits for no reply
};

// `expectedCheck`: the checksum or CRC verdict each frame must carry.
inline void expectHeardAsMasterSaw(const buslisten::Heard& heard,
                                   const std::vector<MasterFrame>& master,
                                   const std::vector<buslisten::CheckVerdict>& expectedCheck,
                                   const std::string& context) {
    using buslisten::FrameRole;
    ASSERT_EQ(expectedCheck.size(), master.size()) << context;
    ASSERT_EQ(heard.frames.size(), master.size()) << context;
    std::vector<uint64_t> unanswered;
    for (std::size_t i = 0; i < master.size(); ++i) {
        const buslisten::HeardFrame& frame = heard.frames[i];
        const MasterFrame& sent = master[i];
        const std::string where = context + ", frame " + std::to_string(i);
        EXPECT_EQ(frame.role, sent.request ? FrameRole::Request : FrameRole::Reply) << where;
        EXPECT_EQ(frame.bytes, sent.bytes) << where;
        EXPECT_EQ(frame.check, expectedCheck[i]) << where;
        if (sent.request) {
            EXPECT_EQ(frame.broadcast, sent.broadcast) << where;
            const bool answered = i + 1 < master.size() && !master[i + 1].request;
            if (!answered && !sent.broadcast) unanswered.push_back(frame.number);
            continue;
        }
        ASSERT_GT(i, 0u) << where;
        EXPECT_EQ(frame.requestNumber, heard.frames[i - 1].number) << where;
        EXPECT_EQ(frame.address, heard.frames[i - 1].address) << where;
        ASSERT_TRUE(frame.responseUs.has_value()) << where;
        EXPECT_GT(*frame.responseUs, 0) << where;
    }
    std::vector<uint64_t> told;
    for (const buslisten::UnansweredRequest& request : heard.unanswered)
        told.push_back(request.number);
    // The last request's time-out may not have passed when listening stopped.
    if (!unanswered.empty() && told.size() + 1 == unanswered.size() &&
        unanswered.back() == heard.frames.back().number)
        unanswered.pop_back();
    EXPECT_EQ(told, unanswered) << context;
}

} // namespace testsupport
