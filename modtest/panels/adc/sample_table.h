// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope's readings: 16 channels by 10000 acquisition cycles of raw
// 16-bit values, allocated once, so reading a batch allocates nothing.
//
// Row k holds channel (first channel + k) of the batch being read; column p
// the reading of cycle p. The table also knows how far the newest batch got:
// whole, cut short by Stop, or ended by a failed read.
#pragma once

#include <cstdint>
#include <memory>

class AdcSampleTable {
public:
    static constexpr int kChannels = 16;
    static constexpr int kPoints = 10000;

    AdcSampleTable() : readings_(std::make_unique<int16_t[]>(kChannels * kPoints)) {}

    // A batch over channels first..first+channels-1 begins; it owns the
    // table from its first stored cycle on, so a batch whose first read
    // fails leaves the previous one whole.
    void beginBatch(int firstChannel, int channels) {
        pendingFirst_ = firstChannel;
        pendingChannels_ = channels;
        pendingStarted_ = false;
    }
    // The readings of the next cycle of the batch: values[k] is channel first+k.
    void storeCycle(const int16_t* values) {
        if (!pendingStarted_) {
            firstChannel_ = pendingFirst_;
            channels_ = pendingChannels_;
            points_ = 0;
            pendingStarted_ = true;
        }
        if (points_ >= kPoints) return;
        for (int k = 0; k < channels_; ++k)
            readings_[static_cast<std::size_t>(k) * kPoints + static_cast<std::size_t>(points_)] =
                values[k];
        ++points_;
    }

    // The newest batch: its channels and how many cycles it holds.
    int firstChannel() const { return firstChannel_; }
    int channels() const { return channels_; }
    int points() const { return points_; }

    const int16_t* row(int k) const { return &readings_[static_cast<std::size_t>(k) * kPoints]; }
    int16_t at(int k, int p) const { return row(k)[p]; }

private:
    std::unique_ptr<int16_t[]> readings_;
    int firstChannel_ = 0;
    int channels_ = 0;
    int points_ = 0;
    int pendingFirst_ = 0;
    int pendingChannels_ = 0;
    bool pendingStarted_ = false;
};
