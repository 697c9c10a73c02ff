// SPDX-License-Identifier: GPL-3.0-or-later
// ModuleSearch: finds the modules on a line - every address of a range at
// every rate asked for - by reading each address's module name, one exchange
// per step, so a caller can drive it from a timer (the program) or a loop
// (modctl) and stop it between any two exchanges.
//
// The rows it finds are those of the thorough search, in which every address
// gets two reads at the user's window, without checksum and then with it (a
// module is listed when either succeeds; the name is what the last successful
// read wrote; the checksum mark says whether the second succeeded). Rows are
// sorted by address, then rate.
//
// The quick search gets there at the line's speed. At each rate the sweep
// listens at every address only for the turnaround bound - how long a module
// may take to begin its answer once the request has left the line - so a
// silent address costs its request's time on the line and the bound instead
// of the whole window. DCON asks in both forms, since a module with its
// checksum on ignores a request without one and the other way round (once an
// address has answered, it is not asked in the other form); MODBUS asks once
// (the checksum flag changes nothing on its wire). Every address
// that answers, and every address whose late answer may be what a later probe
// heard, becomes a candidate; after the sweep, the candidates get the two reads
// of the thorough search at the full window, so names and checksum marks come
// out as the thorough search gives them.
//
// Nothing is lost to the short window: a module slower than the bound but
// within the window answers after its probe has given up, and that answer -
// whole, cut short or run into another - is heard by a later probe (any
// result that is not silence), or, after the sweep's last probe, by a listen
// of its own. The library's results do not say whose answer it was, so every
// address probed within the window (plus a long reply's time on the line)
// before the probe that heard it is read back; it costs time only where
// something was heard.
#pragma once

#include "modsearch/search_line.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace modsearch {

// The library's protocol numbers (ProtocolSwitch); the caller selects it.
enum class Protocol { Dcon = 1, Modbus = 2 };

// The quick sweep's listening window, from the moment the request has left
// the line to the module's first reply byte. Real modules need about 5 ms to
// begin their answer behind a low-latency USB adapter (their own turnaround
// plus the adapter handing on the first bytes), so a bound below that would
// make every module a late answer to be confirmed: 5 ms is the floor.
inline constexpr int kDefaultTurnaroundMs = 10;
inline constexpr int kMinTurnaroundMs = 5;
inline constexpr int kMaxTurnaroundMs = 1000;

struct SearchSettings {
    Protocol protocol = Protocol::Dcon;
    std::vector<int32_t> rates; // searched from the slowest up
    int firstAddress = 0;
    int lastAddress = 255;
    int windowMs = 100; // the user's read time-out (2..1000, as the library takes it)
    int turnaroundMs = kDefaultTurnaroundMs;
    // Every read at the full window: the search as it was always done. A
    // window no longer than the turnaround bound makes the search thorough too.
    bool thorough = false;
};

struct FoundModule {
    int address = 0;
    int32_t baud = 0;
    // The bytes the last successful read wrote, up to the first zero byte
    // (at most 30), in the module's own encoding.
    std::string name;
    bool checksum = false; // the read with checksum succeeded
    friend bool operator==(const FoundModule&, const FoundModule&) = default;
};

struct Progress {
    // Address and rate cells the sweep has passed, of all it will pass.
    long cellsDone = 0;
    long cellsTotal = 0;
    // The cell the sweep is at: the last one probed (the first before any).
    int32_t baud = 0;
    int address = 0;
    // Reading back the candidates of the rate at the full window.
    bool confirming = false;
};

class ModuleSearch {
public:
    // Throws std::invalid_argument for an address range or turnaround bound
    // out of range, or a rate that is not positive.
    ModuleSearch(SearchLine& line, SearchSettings settings);
    ~ModuleSearch(); // closes the line if the search still holds it open
    ModuleSearch(const ModuleSearch&) = delete;
    ModuleSearch& operator=(const ModuleSearch&) = delete;

    // One exchange (or, after a rate's quick sweep, one listen). Returns
    // whether there is more to do. A line that does not open or close, is
    // lost or does not take a request ends the search with failure() set.
    // When the search ends, the line is closed.
    bool step();
    // Ends the search now: the line is closed, nothing more is read.
    void cancel();
    // Steps to the end; `onProgress` is told after every step. True when the
    // search went through (not cancelled, no failure).
    bool run(const std::function<void(const Progress&)>& onProgress = {});

    bool finished() const { return phase_ == Phase::Done; }
    bool cancelled() const { return cancelled_; }
    // 0, or the library's result code that ended the search.
    int32_t failure() const { return failure_; }
    const Progress& progress() const { return progress_; }
    bool thorough() const { return !quick_; }
    // The modules found so far, sorted by address, then rate.
    const std::vector<FoundModule>& found() const { return found_; }

    // Told of every module as it is found, with its position in found().
    std::function<void(const FoundModule&, std::size_t position)> onFound;

private:
    enum class Phase { Sweep, Listen, Confirm, Done };
    static constexpr std::size_t kNameSize = 30;

    // The two reads of the thorough search for one address at one rate.
    struct NameReads {
        char name[kNameSize] = {}; // not cleared between the reads
        bool found = false;
        bool checksum = false;
        void take(uint8_t checksumFlag, int32_t result);
    };
    struct Probe {
        int address;
        Clock::time_point end;
    };

    int32_t rate() const { return settings_.rates[rateIndex_]; }
    int readsPerAddress() const;
    Clock::duration lateReplyReach() const;

    void sweepStep();
    // The quick sweep's window: the bound, less the adapter room the library
    // adds past a window.
    int quickWindowMs() const;
    void listenStep();
    void confirmStep();
    // The thorough reads' next exchange for `address`; true once both are done.
    bool readBoth(int address);
    void recordProbe(int address, Clock::time_point start, int32_t result);
    void markHeard(Clock::time_point heardFrom);
    void addFound(int address);
    void nextRate();

    bool openAt(int32_t baud, int windowMs);
    void fail(int32_t result);
    void finish();
    void closeQuietly();

    SearchLine& line_;
    SearchSettings settings_;
    bool quick_;
    Phase phase_ = Phase::Sweep;
    std::size_t rateIndex_ = 0;
    int address_;
    uint8_t checksumFlag_ = 0; // the next read's flag within an address
    NameReads reads_;
    std::set<int> candidates_;
    std::vector<int> confirming_;
    std::size_t confirmIndex_ = 0;
    std::deque<Probe> recentProbes_; // this rate's, within the late-reply reach
    bool open_ = false;
    int32_t openBaud_ = 0;
    int openWindowMs_ = 0;
    bool cancelled_ = false;
    int32_t failure_ = 0;
    Progress progress_;
    std::vector<FoundModule> found_;
};

} // namespace modsearch
