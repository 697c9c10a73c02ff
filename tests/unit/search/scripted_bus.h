// SPDX-License-Identifier: GPL-3.0-or-later
// ScriptedBus: modules as a script says they answer, behind the search's line
// interface, on a clock of its own, so the search's logic is tested without
// waiting: each request costs a millisecond, silence the whole window, a
// slow module's answer arrives its turnaround after the request and is heard
// by whatever listens then.
#pragma once

#include <modsearch/module_search.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace searchtest {

using std::chrono::milliseconds;

struct ScriptedModule {
    int address;
    int32_t baud;
    std::string name;
    bool checksum = false; // DCON: understands only requests with a checksum
    milliseconds turnaround{1};
    bool garbled = false; // its answers never come through sound
};

// What the search asked of the line, in order.
struct LineCall {
    enum Kind { Open, Close, Read, Listen } kind;
    int32_t baud = 0;   // Open
    int windowMs = 0;   // Open; Read: the window it had
    int address = -1;   // Read
    uint8_t checksum{}; // Read
};

class ScriptedBus final : public modsearch::SearchLine {
public:
    ScriptedBus(modsearch::Protocol protocol, std::vector<ScriptedModule> modules)
        : protocol_(protocol), modules_(std::move(modules)) {}

    int32_t open(int32_t baud, int windowMs) override;
    int32_t close() override;
    int32_t readName(uint8_t address, uint8_t checksum, char* name) override;
    int32_t listen(milliseconds duration, bool& heard) override;
    modsearch::Clock::time_point now() const override { return modsearch::Clock::time_point(now_); }

    // From the n-th read on (0 the first), every read reports `result`.
    void failReadsFrom(std::size_t n, int32_t result) {
        failFrom_ = n;
        failResult_ = result;
    }
    void failOpens(int32_t result) { openResult_ = result; }

    bool isOpen() const { return open_; }
    const std::vector<LineCall>& calls() const { return calls_; }
    // The addresses read at `windowMs`, each once, in the order first read.
    std::vector<int> addressesReadAt(int windowMs) const;
    // Reads of `address` at `windowMs`.
    int readsOf(int address, int windowMs) const;

private:
    struct Answer {
        milliseconds arrival;
        int address;
        uint8_t checksum; // the form of the request it answers
        bool garbled;
        std::string name;
    };
    bool understands(const ScriptedModule& m, uint8_t checksum) const;
    void dropAnswersBefore(milliseconds time);
    // The earliest answer that begins by `until`, taken off the line.
    bool takeAnswer(milliseconds until, Answer& answer);

    modsearch::Protocol protocol_;
    std::vector<ScriptedModule> modules_;
    std::vector<Answer> inFlight_;
    std::vector<LineCall> calls_;
    milliseconds now_{1000};
    bool open_ = false;
    int32_t baud_ = 0;
    int windowMs_ = 0;
    std::size_t reads_ = 0;
    std::size_t failFrom_ = SIZE_MAX;
    int32_t failResult_ = 0;
    int32_t openResult_ = 0;
};

} // namespace searchtest
