// SPDX-License-Identifier: LGPL-2.1-or-later
#include "local_echo.h"

#include <algorithm>
#include <cstring>

#include "result_codes.h"

namespace modproto {

// The reply boundary of an echoing line: the echo first, then the reply as
// the operation's own boundary finds it.
class LocalEcho::EchoThenReply final : public ReplyBoundary {
public:
    EchoThenReply(const uint8_t* echo, std::size_t echoLength, const ReplyBoundary* reply)
        : echo_(echo), echoLength_(echoLength), reply_(reply) {}

    std::size_t replyLength(const uint8_t* bytes, std::size_t count,
                            std::size_t checked) const override {
        const std::size_t echoSeen = std::min(count, echoLength_);
        if (checked < echoSeen &&
            std::memcmp(bytes + checked, echo_ + checked, echoSeen - checked) != 0)
            return count; // a collision: the read ends here, checkEcho() fails it
        if (!reply_) return count >= echoLength_ ? echoLength_ : 0;
        if (count <= echoLength_) return 0;
        const std::size_t replyChecked = std::max(checked, echoLength_) - echoLength_;
        const std::size_t whole =
            reply_->replyLength(bytes + echoLength_, count - echoLength_, replyChecked);
        return whole ? echoLength_ + whole : 0;
    }

    // The echo comes back while the request is still going out; only a
    // byte past it is the module's.
    bool replyBegun(const uint8_t*, std::size_t count) const override {
        return count > echoLength_;
    }

private:
    const uint8_t* echo_;
    std::size_t echoLength_;
    const ReplyBoundary* reply_;
};

void LocalEcho::expect(const uint8_t* frame, std::size_t length) {
    if (!on_) return;
    expectedLength_ = std::min(length, kRequestMax);
    std::memcpy(expected_, frame, expectedLength_);
}

std::size_t LocalEcho::read(Line& line, const ReplyBoundary* reply) {
    const EchoThenReply boundary(expected_, expectedLength_, reply);
    return line.readReply(window_, expectedLength_ + TSerialChannel::kReadMax, boundary);
}

int32_t LocalEcho::checkEcho(std::size_t windowLength) const {
    if (windowLength < expectedLength_) return kEchoFailed;
    return std::memcmp(window_, expected_, expectedLength_) == 0 ? kOk : kEchoFailed;
}

std::size_t LocalEcho::copyReply(std::size_t windowLength, uint8_t* reply) const {
    const std::size_t length =
        std::min(windowLength - std::min(windowLength, expectedLength_), TSerialChannel::kReadMax);
    std::memcpy(reply, window_ + expectedLength_, length);
    return length;
}

} // namespace modproto
