// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_swap.h"

LineSwap::LineSwap(Connection& connection, const Connection::LineSettings& line, Report report)
    : connection_(connection), report_(std::move(report)) {
    // A swap already under way belongs to someone else: leave it to them.
    if (connection_.isSwapped()) {
        result_ = MODPROTO_BAD_ARGUMENT;
        return;
    }
    if (!connection_.isOpen()) return;
    result_ = connection_.swapTo(line);
    swapped_ = connection_.isSwapped();
}

LineSwap::~LineSwap() {
    if (!swapped_) return;
    if (const int32_t result = connection_.swapBack(); result != 0 && report_) report_(result);
}
