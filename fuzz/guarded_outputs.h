// SPDX-License-Identifier: GPL-3.0-or-later
// GuardedOutputs: the output buffers of one operation call, each preset to a
// known byte and fenced by guard bytes, so the oracle can tell which outputs
// a call wrote and whether it wrote past one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

class GuardedOutputs {
public:
    static constexpr uint8_t kPreset = 0xEE;
    static constexpr uint8_t kGuard = 0xA5;

    GuardedOutputs() { std::memset(memory_.data(), kGuard, memory_.size()); }

    // A fenced buffer of `count` items of T, every byte set to kPreset.
    template <typename T> T* output(std::size_t count = 1) {
        const std::size_t bytes = count * sizeof(T);
        used_ = (used_ + kFence + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        if (used_ + bytes + kFence > memory_.size() || regionCount_ == kMaxRegions)
            __builtin_trap();
        regions_[regionCount_++] = {used_, bytes};
        std::memset(memory_.data() + used_, kPreset, bytes);
        T* out = reinterpret_cast<T*>(memory_.data() + used_);
        used_ += bytes + kFence;
        return out;
    }

    // Every byte outside the buffers still holds the guard.
    bool guardsIntact() const {
        std::size_t from = 0;
        for (std::size_t r = 0; r <= regionCount_; ++r) {
            const std::size_t to = r < regionCount_ ? regions_[r].offset : memory_.size();
            for (std::size_t i = from; i < to; ++i)
                if (memory_[i] != kGuard) return false;
            if (r < regionCount_) from = regions_[r].offset + regions_[r].size;
        }
        return true;
    }

    // True when the buffer `output` returned as number `index` (in order of
    // the calls) still holds kPreset throughout.
    bool untouched(std::size_t index) const {
        const Region& r = regions_[index];
        for (std::size_t i = 0; i < r.size; ++i)
            if (memory_[r.offset + i] != kPreset) return false;
        return true;
    }
    std::size_t count() const { return regionCount_; }

private:
    struct Region {
        std::size_t offset, size;
    };
    static constexpr std::size_t kFence = 16;
    static constexpr std::size_t kMaxRegions = 12;
    alignas(std::max_align_t) std::array<uint8_t, 1024> memory_{};
    std::array<Region, kMaxRegions> regions_{};
    std::size_t regionCount_ = 0;
    std::size_t used_ = 0;
};

} // namespace fuzzing
