// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus_tap.h"

#include <algorithm>

namespace modsim {

namespace {

// Upper bound of the random burst size; startBurst draws each burst's size from 1 up to this
// inclusive.
constexpr std::size_t kLargestBurst = 64;
// Upper bound of the random wait, in microseconds, between a burst's start and its forced
// hand-over.
constexpr auto kLongestLatency = std::chrono::microseconds(10000);

} // namespace

BusTap::BusTap(bool bursts) : bursts_(bursts) {}

// Keeps crossing_ sorted by crossing time even when bytes are heard out of order. upper_bound
// places a byte after any bytes with the same time, so equal times keep the order heard: bytes at
// 5, 5 and then 3 end up as 3, 5, 5.
void BusTap::hear(char byte, Clock::time_point crossed) {
    const TimedByte timed{crossed, byte};
    crossing_.insert(std::upper_bound(crossing_.begin(), crossing_.end(), timed,
                                      [](const TimedByte& a, const TimedByte& b) {
                                          return a.crossed < b.crossed;
                                      }),
                     timed);
}

void BusTap::startBurst(Clock::time_point firstByte) {
    // A fresh size for every burst, drawn from 1 to kLargestBurst inclusive.
    burstSize_ = std::uniform_int_distribution<std::size_t>(1, kLargestBurst)(random_);
    // The deadline counts from the time passed in. deliver passes its own `now`, not the byte's
    // crossing time.
    handOverBy_ = firstByte + std::chrono::microseconds(std::uniform_int_distribution<long>(
                                  0, kLongestLatency.count())(random_));
}

void BusTap::deliver(Clock::time_point now) {
    std::string crossed;
    // Takes every byte due by `now` from the front of the queue, in crossing order. The queue is
    // sorted, so it stops at the first byte not yet due.
    while (!crossing_.empty() && crossing_.front().crossed <= now) {
        crossed += crossing_.front().byte;
        crossing_.pop_front();
    }
    if (!bursts_) {
        // Without bursts, everything due goes over in one offer, and an empty batch offers
        // nothing.
        if (!crossed.empty()) pty_.offer(crossed);
        return;
    }
    for (const char byte : crossed) {
        // An empty burst means the previous one was handed over, so a new size and deadline are
        // drawn for this byte.
        if (held_.empty()) startBurst(now);
        held_ += byte;
        // A full burst goes over at once. With a burst size of 3 and 7 bytes due, two offers of 3
        // bytes are made and 1 byte stays held.
        if (held_.size() >= burstSize_) {
            pty_.offer(held_);
            held_.clear();
        }
    }
    // A partial burst waits until its deadline and then goes over whatever its size.
    if (!held_.empty() && now >= handOverBy_) {
        pty_.offer(held_);
        held_.clear();
    }
}

BusTap::Clock::time_point BusTap::nextDue() const {
    Clock::time_point next = Clock::time_point::max();
    if (!crossing_.empty()) next = crossing_.front().crossed;
    // nextDue is the earlier of the next queued crossing and the held burst's deadline. When
    // nothing is queued or held, it stays at time_point::max().
    if (!held_.empty()) next = std::min(next, handOverBy_);
    return next;
}

} // namespace modsim
