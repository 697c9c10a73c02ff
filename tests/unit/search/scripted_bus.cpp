// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_bus.h"

#include <modproto.h>

#include <algorithm>
#include <cstring>

namespace searchtest {

namespace {
// Each request and each received reply moves the scripted clock on by one millisecond. A read that
// hears nothing moves it by the whole span it listened instead.
constexpr milliseconds kRequestTime{1};
constexpr milliseconds kReplyTime{1};
} // namespace

int32_t ScriptedBus::open(int32_t baud, int windowMs) {
    calls_.push_back({LineCall::Open, baud, windowMs});
    // A result set by failOpens is returned before any state changes, so the line stays closed and
    // keeps its earlier baud and window.
    if (openResult_ != 0) return openResult_;
    open_ = true;
    baud_ = baud;
    windowMs_ = windowMs;
    inFlight_.clear(); // opening flushes the line
    now_ += kRequestTime;
    return MODPROTO_OK;
}

int32_t ScriptedBus::close() {
    calls_.push_back({LineCall::Close});
    if (!open_) return MODPROTO_NOTHING_TO_CLOSE;
    open_ = false;
    return MODPROTO_OK;
}

bool ScriptedBus::understands(const ScriptedModule& m, uint8_t checksum) const {
    // Under MODBUS every module at the address answers. Under DCON a module answers only when the
    // request's checksum form (nonzero or zero) matches its checksum flag.
    return protocol_ == modsearch::Protocol::Modbus || m.checksum == (checksum != 0);
}

void ScriptedBus::dropAnswersBefore(milliseconds time) {
    std::erase_if(inFlight_, [&](const Answer& a) { return a.arrival < time; });
}

bool ScriptedBus::takeAnswer(milliseconds until, Answer& answer) {
    // Ties go to the answer queued first. An answer starting after `until` stays queued for a
    // later read or listen.
    const auto earliest = std::ranges::min_element(inFlight_, {}, &Answer::arrival);
    if (earliest == inFlight_.end() || earliest->arrival > until) return false;
    answer = *earliest;
    inFlight_.erase(earliest);
    return true;
}

int32_t ScriptedBus::readName(uint8_t address, uint8_t checksum, char* name) {
    calls_.push_back({LineCall::Read, baud_, windowMs_, address, checksum});
    // The counter advances before the open check, so failReadsFrom counts every readName call,
    // closed line included.
    if (reads_++ >= failFrom_) return failResult_;
    if (!open_) return MODPROTO_PORT_NOT_OPEN;
    // Answers still arriving at or after now survive and can be taken by this read. That is how a
    // slow module's late answer produces the address or checksum results below.
    dropAnswersBefore(now_); // input is dropped before each request
    now_ += kRequestTime;
    for (const ScriptedModule& m : modules_)
        if (m.address == address && m.baud == baud_ && understands(m, checksum))
            inFlight_.push_back({now_ + m.turnaround, m.address, checksum, m.garbled, m.name});
    // As the library does, a read listens a character and 2 ms past its
    // window for a reply that began as the window closed.
    const milliseconds listened = milliseconds(windowMs_) + milliseconds(10'000 / baud_ + 2);
    Answer answer;
    // At 9600 baud with a 100 ms window, 10'000 / 9600 is 1, so the read listens 103 ms.
    if (!takeAnswer(now_ + listened, answer)) {
        now_ += listened;
        return MODPROTO_NO_REPLY;
    }
    // An answered read ends one millisecond after its reply arrives, not at the window's end.
    now_ = answer.arrival + kReplyTime;
    if (answer.address != address) return MODPROTO_MODULE_ERROR;
    // A DCON answer in the other checksum form (to an earlier request) fails
    // its checksum or carries two characters too many.
    if (answer.garbled || (protocol_ == modsearch::Protocol::Dcon && answer.checksum != checksum))
        return MODPROTO_BAD_CHECKSUM;
    // No terminator is written; the name ends where the caller's buffer already holds a zero.
    std::memcpy(name, answer.name.data(), std::min<std::size_t>(answer.name.size(), 30));
    return MODPROTO_OK;
}

int32_t ScriptedBus::listen(milliseconds duration, bool& heard) {
    calls_.push_back({LineCall::Listen, baud_, windowMs_});
    heard = false;
    auto end = now_ + duration;
    for (Answer answer; takeAnswer(end, answer); heard = true)
        end = std::max(end, answer.arrival + kReplyTime + milliseconds(windowMs_));
    now_ = end;
    return heard ? MODPROTO_OK : MODPROTO_NO_REPLY;
}

std::vector<int> ScriptedBus::addressesReadAt(int windowMs) const {
    std::vector<int> addresses;
    for (const LineCall& c : calls_)
        if (c.kind == LineCall::Read && c.windowMs == windowMs &&
            std::ranges::find(addresses, c.address) == addresses.end())
            addresses.push_back(c.address);
    return addresses;
}

// calls_ records a read before any check, so failed reads count too.
int ScriptedBus::readsOf(int address, int windowMs) const {
    return static_cast<int>(std::ranges::count_if(calls_, [&](const LineCall& c) {
        return c.kind == LineCall::Read && c.address == address && c.windowMs == windowMs;
    }));
}

} // namespace searchtest
