// SPDX-License-Identifier: GPL-3.0-or-later
// The bus's tap: a pseudo-terminal that hears every byte crossing the bus,
// each once it has crossed, as a listen-only adapter would - at once, or
// in a USB adapter's bursts.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <random>
#include <string>

#include "pseudo_terminal.h"

namespace modsim {

class BusTap {
public:
    using Clock = std::chrono::steady_clock;

    // `bursts`: hand bytes over in bursts of a random 1 to 64 bytes, each
    // once full or once its first byte has waited a random 0 to 10 ms.
    // Throws std::runtime_error when the pseudo-terminal cannot be made.
    explicit BusTap(bool bursts);

    const std::string& path() const { return pty_.slavePath(); }

    // A byte that has crossed the line by `crossed`.
    void hear(char byte, Clock::time_point crossed);
    // Hands over what is due by `now`.
    void deliver(Clock::time_point now);
    // When deliver() next has something to do (Clock::time_point::max():
    // nothing waits).
    Clock::time_point nextDue() const;

private:
    struct TimedByte {
        Clock::time_point crossed;
        char byte;
    };
    void startBurst(Clock::time_point firstByte);

    PseudoTerminal pty_;
    bool bursts_;
    std::deque<TimedByte> crossing_; // in the order they cross
    std::string held_;               // the burst being gathered
    Clock::time_point handOverBy_{};
    std::size_t burstSize_ = 1;
    std::mt19937 random_{std::random_device{}()};
};

} // namespace modsim
