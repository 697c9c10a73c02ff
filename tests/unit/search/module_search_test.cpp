// SPDX-License-Identifier: GPL-3.0-or-later
// The module search's logic on a scripted bus: the quick search lists what
// the thorough one lists, however slow (within the window) or garbled the
// modules; late answers put their address back; MODBUS is probed once an
// address; stop, line failures, sorting and the settings' bounds.
#include "scripted_bus.h"

#include <gtest/gtest.h>

#include <modproto.h>

#include <algorithm>

using namespace modsearch;
using namespace searchtest;

namespace {

// kWindowMs is the full listening window; kBoundMs is the turnaround bound that the quick sweep
// listens by.
constexpr int kWindowMs = 100;
constexpr int kBoundMs = 10;

// The address range is left at its default, which the sorting test shows spans 256 addresses per
// rate.
SearchSettings Settings(Protocol protocol, std::vector<int32_t> rates, bool thorough = false) {
    SearchSettings s;
    s.protocol = protocol;
    s.rates = std::move(rates);
    s.windowMs = kWindowMs;
    s.turnaroundMs = kBoundMs;
    s.thorough = thorough;
    return s;
}

struct Outcome {
    std::vector<FoundModule> found;
    ScriptedBus bus;
    bool wentThrough;
};

Outcome Search(Protocol protocol, const std::vector<ScriptedModule>& modules,
               const SearchSettings& settings) {
    // The search works on the bus inside `outcome`, so the bus's record of calls comes back with
    // the result.
    Outcome outcome{{}, ScriptedBus(protocol, modules), false};
    ModuleSearch search(outcome.bus, settings);
    // run() reports whether the search went through to its end; the line-failure test shows false
    // on a failure.
    outcome.wentThrough = search.run();
    outcome.found = search.found();
    return outcome;
}

// This is one-line text for failure messages, e.g. "5@9600 OPXDISP crc; ".
std::string Describe(const std::vector<FoundModule>& rows) {
    std::string text;
    for (const FoundModule& m : rows)
        text += std::to_string(m.address) + "@" + std::to_string(m.baud) + " " + m.name +
                (m.checksum ? " crc" : "") + "; ";
    return text;
}

struct BusCase {
    const char* what;
    Protocol protocol;
    std::vector<ScriptedModule> modules;
    std::vector<FoundModule> expected;
};

} // namespace

TEST(ModuleSearch, QuickListsWhatThoroughLists) {
    // 30 ms: three times the bound but well inside the 100 ms window.
    const milliseconds slow{3 * kBoundMs};
    // The fifth module field is the reply delay and the sixth marks a garbled module, as the case
    // texts say; expected rows spell out the checksum mark because whole rows are compared.
    const BusCase cases[] = {
        {"DCON with and without checksum, two rates",
         Protocol::Dcon,
         {{5, 9600, "OPXDISP", true},
          {5, 19200, "QLEX-ADC"},
          {0x1F, 19200, "QLEX-DIO"},
          {0x80, 9600, "7024", true}},
         {{5, 9600, "OPXDISP", true},
          {5, 19200, "QLEX-ADC", false},
          {0x1F, 19200, "QLEX-DIO", false},
          {0x80, 9600, "7024", true}}},
        {"DCON modules slower than the bound, first, middle and last address",
         Protocol::Dcon,
         {{0, 9600, "A", false, slow},
          {0x40, 9600, "B", true, slow},
          {0x41, 9600, "C", false, milliseconds(kWindowMs - 5)},
          {0xFF, 9600, "D", false, slow}},
         {{0, 9600, "A", false},
          {0x40, 9600, "B", true},
          {0x41, 9600, "C", false},
          {0xFF, 9600, "D", false}}},
        {"a module slower than the window is found by neither",
         Protocol::Dcon,
         {{7, 9600, "LATE", false, milliseconds(kWindowMs + 30)}, {9, 9600, "OPXKEYS"}},
         {{9, 9600, "OPXKEYS", false}}},
        {"a garbled module is listed by neither; its neighbour is",
         Protocol::Dcon,
         {{0x20, 9600, "X", false, milliseconds(1), true}, {0x21, 9600, "OPXDISP"}},
         {{0x21, 9600, "OPXDISP", false}}},
        {"MODBUS: the second read succeeds too, so every module has its checksum mark",
         Protocol::Modbus,
         {{1, 19200, "OPXDISP"}, {7, 19200, "OPXDISP", false, slow}, {247, 115200, "P"}},
         {{1, 19200, "OPXDISP", true}, {7, 19200, "OPXDISP", true}, {247, 115200, "P", true}}},
    };
    for (const BusCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rates = std::vector<int32_t>{9600, 19200, 115200};
        // The same modules and rates go through a quick and a thorough search. The thorough result
        // must match the expectation, the quick one must match the thorough one, and both must
        // leave the line closed.
        const Outcome quick = Search(c.protocol, c.modules, Settings(c.protocol, rates));
        const Outcome thorough = Search(c.protocol, c.modules, Settings(c.protocol, rates, true));
        EXPECT_TRUE(quick.wentThrough);
        EXPECT_TRUE(thorough.wentThrough);
        EXPECT_EQ(thorough.found, c.expected) << Describe(thorough.found);
        EXPECT_EQ(quick.found, thorough.found) << Describe(quick.found);
        EXPECT_FALSE(quick.bus.isOpen());
        EXPECT_FALSE(thorough.bus.isOpen());
    }
}

TEST(ModuleSearch, ALateAnswerPutsOnlyTheAddressesBeforeItBack) {
    const Outcome quick =
        Search(Protocol::Dcon, {{0x40, 9600, "SLOW", false, milliseconds(3 * kBoundMs)}},
               Settings(Protocol::Dcon, {9600}));
    ASSERT_EQ(quick.found, (std::vector<FoundModule>{{0x40, 9600, "SLOW", false}}));
    // Read back at the window: the slow module and the few addresses probed
    // (22 ms each here) within the late-reply reach before its answer was
    // heard, nothing far off.
    const std::vector<int> confirmed = quick.bus.addressesReadAt(kWindowMs);
    EXPECT_NE(std::ranges::find(confirmed, 0x40), confirmed.end());
    for (int address : confirmed) {
        // The lower bound is 0x40 - 10 = 0x36: only a few addresses before the slow module are put
        // back.
        EXPECT_GE(address, 0x40 - 10) << address;
        EXPECT_LE(address, 0x42) << address;
    }
    // Exactly the two reads of the thorough search for each of them.
    for (int address : confirmed)
        EXPECT_EQ(quick.bus.readsOf(address, kWindowMs), 2) << address;
}

TEST(ModuleSearch, ProbesPerAddress) {
    struct Case {
        const char* what;
        Protocol protocol;
        bool thorough;
        int readsPerCell; // sweep reads of each silent address
    };
    const Case cases[] = {
        {"DCON quick: both checksum forms", Protocol::Dcon, false, 2},
        {"MODBUS quick: once", Protocol::Modbus, false, 1},
        {"DCON thorough", Protocol::Dcon, true, 2},
        {"MODBUS thorough", Protocol::Modbus, true, 2},
    };
    // The quick sweep's window: the bound, less the 2 ms of adapter room the
    // library listens past a window.
    constexpr int kQuickWindowMs = kBoundMs - 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome =
            Search(c.protocol, {}, Settings(c.protocol, {9600, 19200}, c.thorough));
        for (int address : {0, 0x7F, 0xFF}) {
            // Two rates double each count: DCON quick reads each silent address 2 × 2 = 4 times at
            // 8 ms, MODBUS quick 2 × 1 = 2 times.
            const int reads = outcome.bus.readsOf(address, c.thorough ? kWindowMs : kQuickWindowMs);
            EXPECT_EQ(reads, 2 * c.readsPerCell) << address;
        }
        if (!c.thorough) {
            // With no modules nothing answers late, so the quick search never re-reads at the
            // window.
            EXPECT_TRUE(outcome.bus.addressesReadAt(kWindowMs).empty());
        }
        // One open a rate: the rate's sweep.
        EXPECT_EQ(std::ranges::count(outcome.bus.calls(), LineCall::Open, &LineCall::kind), 2);
    }
}

TEST(ModuleSearch, StopClosesTheLineAndReadsNothingMore) {
    ScriptedBus bus(Protocol::Dcon, {{0, 9600, "OPXDISP"}, {3, 9600, "OPXKEYS"}});
    ModuleSearch search(bus, Settings(Protocol::Dcon, {9600}));
    // Each step does one unit of work; five steps leave the first rate's sweep under way with the
    // line open.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(search.step());
    EXPECT_TRUE(bus.isOpen());
    // cancel() closes the line at once, and the last recorded call is that close.
    search.cancel();
    EXPECT_FALSE(bus.isOpen());
    EXPECT_EQ(bus.calls().back().kind, LineCall::Close);
    const std::size_t calls = bus.calls().size();
    // After a cancel, step() returns false and adds no bus call.
    EXPECT_FALSE(search.step());
    EXPECT_EQ(bus.calls().size(), calls);
    EXPECT_TRUE(search.finished());
    EXPECT_TRUE(search.cancelled());
    // A cancel is not a failure, so failure() stays 0.
    EXPECT_EQ(search.failure(), 0);
    EXPECT_TRUE(search.found().empty()); // found modules wait for their reads at the window
}

TEST(ModuleSearch, RowsComeSortedByAddressThenRate) {
    for (const bool thorough : {false, true}) {
        SCOPED_TRACE(thorough ? "thorough" : "quick");
        ScriptedBus line(Protocol::Dcon,
                         {{5, 19200, "B"}, {5, 9600, "A"}, {1, 19200, "C"}, {9, 2400, "D", true}});
        ModuleSearch search(line, Settings(Protocol::Dcon, {19200, 2400, 9600}, thorough));
        std::vector<FoundModule> told; // rebuilt from what onFound says
        // onFound gives each row's position in the sorted list; inserting at that position must
        // rebuild exactly what found() returns.
        search.onFound = [&](const FoundModule& m, std::size_t position) {
            ASSERT_LE(position, told.size());
            told.insert(told.begin() + static_cast<long>(position), m);
        };
        ASSERT_TRUE(search.run());
        const std::vector<FoundModule> expected{{1, 19200, "C", false},
                                                {5, 9600, "A", false},
                                                {5, 19200, "B", false},
                                                {9, 2400, "D", true}};
        EXPECT_EQ(search.found(), expected) << Describe(search.found());
        EXPECT_EQ(told, expected);
        // 3 rates × 256 addresses = 768 cells, all done.
        EXPECT_EQ(search.progress().cellsDone, 3 * 256);
        EXPECT_EQ(search.progress().cellsTotal, 3 * 256);
        EXPECT_EQ(search.progress().address, 255);
        // The last cell reported is address 255 at 19200, the first rate listed.
        EXPECT_EQ(search.progress().baud, 19200);
    }
}

TEST(ModuleSearch, ALineFailureEndsTheSearchWithTheLineClosed) {
    struct Case {
        const char* what;
        int32_t readResult; // 0: reads work
        int32_t openResult;
    };
    const Case cases[] = {
        {"line lost", MODPROTO_PORT_NOT_OPEN, 0},
        {"request not taken", MODPROTO_SHORT_WRITE, 0},
        {"port does not open", 0, MODPROTO_OPEN_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBus bus(Protocol::Dcon, {{1, 9600, "OPXDISP"}});
        // Reads fail from 20 onward, so the search must stop with fewer than 20 cells done.
        if (c.readResult != 0) bus.failReadsFrom(20, c.readResult);
        if (c.openResult != 0) bus.failOpens(c.openResult);
        ModuleSearch search(bus, Settings(Protocol::Dcon, {9600, 19200}));
        EXPECT_FALSE(search.run());
        // The failure carries the failing read's result, or the open's result when the port never
        // opened.
        EXPECT_EQ(search.failure(), c.readResult != 0 ? c.readResult : c.openResult);
        EXPECT_FALSE(search.cancelled());
        EXPECT_FALSE(bus.isOpen());
        EXPECT_LT(search.progress().cellsDone, 20); // it stopped where it failed
    }
}

TEST(ModuleSearch, SettingsBounds) {
    ScriptedBus bus(Protocol::Dcon, {});
    // Each lambda changes one field of otherwise valid settings, so each case tests a single
    // bound.
    const auto with = [](auto change) {
        SearchSettings s = Settings(Protocol::Dcon, {9600});
        change(s);
        return s;
    };
    for (const SearchSettings& bad : {
             // The constructor throws invalid_argument for a turnaround outside [kMinTurnaroundMs,
             // kMaxTurnaroundMs], first above last, last 256, first -1, or a zero rate.
             with([](SearchSettings& s) { s.turnaroundMs = kMinTurnaroundMs - 1; }),
             with([](SearchSettings& s) { s.turnaroundMs = kMaxTurnaroundMs + 1; }),
             with([](SearchSettings& s) { s.firstAddress = 9, s.lastAddress = 8; }),
             with([](SearchSettings& s) { s.lastAddress = 256; }),
             with([](SearchSettings& s) { s.firstAddress = -1; }),
             with([](SearchSettings& s) {
                 s.rates = {9600, 0};
             }),
         })
        EXPECT_THROW(ModuleSearch(bus, bad), std::invalid_argument);

    // A window no longer than the bound leaves nothing to gain: every read at the window.
    EXPECT_TRUE(
        ModuleSearch(bus, with([](SearchSettings& s) { s.windowMs = kBoundMs; })).thorough());
    // The default window of 100 exceeds the bound of 10, so the search stays quick.
    EXPECT_FALSE(ModuleSearch(bus, with([](SearchSettings&) {})).thorough());
    // No rate: nothing to do, the line never opened.
    ModuleSearch none(bus, with([](SearchSettings& s) { s.rates.clear(); }));
    EXPECT_FALSE(none.step());
    EXPECT_EQ(none.progress().cellsTotal, 0);
    // The bus is shared by every search built in this test, so an empty call list shows that no
    // construction, valid or refused, opened the line.
    EXPECT_TRUE(bus.calls().empty());
}
