// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own line in place of the main line for one exchange, and the
// main line back when the guard goes out of scope, whatever happened in
// between: a failed send or read never leaves the program on the other line.
#pragma once

#include "line/connection.h"

#include <functional>

class LineSwap {
public:
    using Report = std::function<void(int32_t code)>;

    // Swaps only while the main line is open (the other line takes its port's
    // place), else result() is -1 and nothing is opened. `report` hears a
    // failure to get the main line back.
    LineSwap(Connection& connection, const Connection::LineSettings& line, Report report);
    ~LineSwap();
    LineSwap(const LineSwap&) = delete;
    LineSwap& operator=(const LineSwap&) = delete;

    // 0 when the other line is open in the main line's place.
    int32_t result() const { return result_; }
    bool ok() const { return result_ == 0; }

private:
    Connection& connection_;
    Report report_;
    int32_t result_ = MODPROTO_NOT_SUPPORTED;
    bool swapped_ = false;
};
