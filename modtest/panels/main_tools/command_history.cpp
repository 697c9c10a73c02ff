// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_history.h"

CommandHistory::CommandHistory(int capacity) : capacity_(capacity) {}

void CommandHistory::add(const QString& line) {
    if (entries_.isEmpty() || entries_.last() != line) entries_.append(line);
    while (entries_.size() > capacity_)
        entries_.removeFirst();
    position_ = static_cast<int>(entries_.size());
    typed_.clear();
}

std::optional<QString> CommandHistory::older(const QString& current) {
    if (position_ == entries_.size()) {
        typed_ = current;
        // The line just sent is still in the edit: the first step shows the one before.
        if (position_ > 0 && entries_[position_ - 1] == current) --position_;
    }
    if (position_ == 0) return std::nullopt;
    return entries_[--position_];
}

std::optional<QString> CommandHistory::newer() {
    if (position_ >= entries_.size()) return std::nullopt;
    ++position_;
    return position_ == entries_.size() ? typed_ : entries_[position_];
}
