// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes a framer holds until they form a frame or are given up, each
// with the time it arrived and whether a frame gap of silence came before
// it.
#pragma once

#include "buslisten/line_timing.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace buslisten {

class PendingBytes {
public:
    // `measureGaps`: false where the arrival times say nothing about the
    // line's silences (a network line): then no gap is ever seen.
    PendingBytes(const LineTiming& timing, bool measureGaps)
        : timing_(timing), measureGaps_(measureGaps) {}

    // Bytes that arrived together at `arrivalUs`: the last one then, those
    // before it a character apart, none before the byte ahead of it.
    void append(std::string_view bytes, int64_t arrivalUs);
    void drop(std::size_t count);

    std::size_t size() const { return bytes_.size() - start_; }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return std::string_view(bytes_).substr(start_); }
    uint8_t at(std::size_t i) const { return static_cast<uint8_t>(bytes_[start_ + i]); }
    int64_t timeAt(std::size_t i) const { return times_[start_ + i]; }
    // A frame gap of silence came before byte `i` (after the byte ahead of it).
    bool gapBefore(std::size_t i) const { return gaps_[start_ + i] != 0; }
    // When the latest byte arrived (held or already dropped).
    int64_t lastArrivalUs() const { return lastUs_; }

private:
    LineTiming timing_;
    bool measureGaps_;
    std::string bytes_;
    std::vector<int64_t> times_;
    std::vector<char> gaps_;
    std::size_t start_ = 0; // bytes before it are dropped
    int64_t lastUs_ = 0;
    bool anyByte_ = false;
};

} // namespace buslisten
