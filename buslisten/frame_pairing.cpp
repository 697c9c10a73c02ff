// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_pairing.h"

namespace buslisten {

void FramePairing::giveUp(Heard& out) {
    if (!waiting_) return;
    // The record holds the request's number, module and the time of its last byte.
    out.unanswered.push_back({waiting_->number, waiting_->address, waiting_->lastByteUs});
    waiting_.reset();
}

void FramePairing::request(const HeardFrame& request, Heard& out) {
    giveUp(out);
    // The waiting request is given up even for a broadcast, though nothing then waits.
    if (request.broadcast) return;
    waiting_ = WaitingRequest{request.number,   request.address,
                              request.function, request.bytes.empty() ? '\0' : request.bytes[0],
                              request.check,    request.lastByteUs};
}

void FramePairing::reply(HeardFrame& reply) {
    if (!waiting_ || !answers_(*waiting_, reply)) return;
    reply.requestNumber = waiting_->number;
    // Measured from the request's last byte to the reply's last byte.
    reply.responseUs = reply.lastByteUs - waiting_->lastByteUs;
    if (!reply.address) reply.address = waiting_->address;
    waiting_.reset();
}

void FramePairing::advance(int64_t nowUs, Heard& out) {
    // Strictly after: at exactly replyTimeoutUs the request still waits.
    if (waiting_ && nowUs - waiting_->lastByteUs > replyTimeoutUs_) giveUp(out);
}

} // namespace buslisten
