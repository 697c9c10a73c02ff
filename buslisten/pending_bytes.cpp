// SPDX-License-Identifier: GPL-3.0-or-later
#include "pending_bytes.h"

#include <algorithm>

namespace buslisten {

void PendingBytes::append(std::string_view bytes, int64_t arrivalUs) {
    const auto count = static_cast<int64_t>(bytes.size());
    for (int64_t k = 0; k < count; ++k) {
        int64_t at = arrivalUs - (count - 1 - k) * timing_.characterUs;
        if (anyByte_) at = std::max(at, lastUs_);
        const bool gap =
            anyByte_ && measureGaps_ && at - lastUs_ - timing_.characterUs >= timing_.frameGapUs;
        bytes_ += bytes[static_cast<std::size_t>(k)];
        times_.push_back(at);
        gaps_.push_back(gap ? 1 : 0);
        lastUs_ = at;
        anyByte_ = true;
    }
}

void PendingBytes::drop(std::size_t count) {
    start_ += std::min(count, size());
    // Bytes are dropped from the front one frame at a time: move what is
    // left down only once the dropped part outweighs it.
    if (start_ >= 4096 && start_ * 2 >= bytes_.size()) {
        bytes_.erase(0, start_);
        times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(start_));
        gaps_.erase(gaps_.begin(), gaps_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    } else if (start_ == bytes_.size()) {
        bytes_.clear();
        times_.clear();
        gaps_.clear();
        start_ = 0;
    }
}

} // namespace buslisten
