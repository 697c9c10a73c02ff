// SPDX-License-Identifier: GPL-3.0-or-later
// ScriptedLine: a Line whose replies come from a fuzz input instead of a
// device. The input is a few parameter bytes, then the replies to the
// operation's exchanges in turn, each as a two-byte length (low byte first,
// cut to one read's 349 bytes) and its bytes; an exchange past the last reply
// hears silence. Each reply arrives byte by byte, the way a slow line
// delivers it, so the protocol's reply boundary sees every prefix. What the
// operation wrote and what each exchange delivered are kept for the oracle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "channel/line.h"

namespace fuzzing {

using Bytes = std::string;

struct Exchange {
    Bytes request;   // as written, checksum or CRC included
    Bytes delivered; // what the read handed the protocol (empty: silence)
    // What the line carried to a read that ends at a whole reply, delivered
    // or not (empty for a plain window, which takes everything).
    Bytes heard;
};

class ScriptedLine final : public modproto::Line {
public:
    static constexpr intptr_t kHandle = 7;
    static constexpr std::size_t kParameterBytes = 4;

    // `data` must outlive the line's use.
    ScriptedLine(const uint8_t* data, std::size_t size);

    // Parameter byte i (0 when the input is shorter).
    uint8_t parameter(std::size_t i) const;
    const std::vector<Exchange>& exchanges() const { return exchanges_; }
    // Replies taken by reads so far.
    std::size_t repliesTaken() const { return taken_; }
    // Has `seal` complete every reply before it is delivered (a MODBUS CRC:
    // random bytes almost never end in theirs, so most replies would stop at
    // the CRC check and never reach the checks behind it).
    void sealEachReply(Bytes (*seal)(const Bytes&)) { seal_ = seal; }

    bool owns(intptr_t h) const override { return h == kHandle; }
    int32_t write(const uint8_t* data, std::size_t length) override;
    std::size_t read(uint8_t* buffer, std::size_t capacity) override;
    std::size_t readReply(uint8_t* buffer, std::size_t capacity,
                          const modproto::ReplyBoundary& boundary) override;
    void discardInput() override {}

private:
    // The next scripted reply, empty once they are used up.
    Bytes nextReply();

    const uint8_t* data_;
    std::size_t size_;
    std::size_t cursor_;
    std::size_t taken_ = 0;
    Bytes (*seal_)(const Bytes&) = nullptr;
    std::vector<Exchange> exchanges_;
};

} // namespace fuzzing
