// SPDX-License-Identifier: GPL-3.0-or-later
// The module search through the library against simulated modules on a line
// with wire time: the quick search lists exactly what the thorough one lists
// at every rate, a module three times slower than the quick bound (but
// within the window) included; a stopped search leaves the port closed.
#include "pty_peer.h"
#include "scoped_lock_folder.h"

#include <gtest/gtest.h>
#include <modproto.h>
#include <modsearch/library_line.h>
#include <modsearch/module_search.h>
#include <modsim/bus.h>

#include <optional>
#include <string>
#include <vector>

using namespace modsearch;

namespace {

constexpr int kWindowMs = 100;

// A bus with wire time on COM1, the protocol selected.
class SearchBus {
public:
    SearchBus(Protocol protocol, std::initializer_list<const char*> specs)
        : bus(wireTime()), protocol_(protocol) {
        for (const char* spec : specs)
            bus.addModule(spec);
        bus.start();
        com_.emplace(1, bus.devicePath());
        ProtocolSwitch(static_cast<int32_t>(protocol));
        ProtocolInit();
    }
    ~SearchBus() { ProtocolDone(); }

    SearchSettings settings(std::vector<int32_t> rates, int lastAddress, bool thorough) const {
        SearchSettings s;
        s.protocol = protocol_;
        s.rates = std::move(rates);
        s.lastAddress = lastAddress;
        s.windowMs = kWindowMs;
        s.thorough = thorough;
        return s;
    }
    std::vector<FoundModule> search(const SearchSettings& settings) {
        LibraryLine line(1);
        ModuleSearch search(line, settings);
        EXPECT_TRUE(search.run()) << "result " << search.failure();
        return search.found();
    }

    testsupport::ScopedLockFolder locks;
    modsim::Bus bus;

private:
    static modsim::BusOptions wireTime() {
        modsim::BusOptions options;
        options.wireTime = true;
        return options;
    }
    Protocol protocol_;
    std::optional<testsupport::ScopedComPort> com_;
};

std::string Describe(const std::vector<FoundModule>& rows) {
    std::string text;
    for (const FoundModule& m : rows)
        text += std::to_string(m.address) + "@" + std::to_string(m.baud) + " " + m.name +
                (m.checksum ? " crc" : "") + "; ";
    return text;
}

// Three times the quick bound, well within the window.
#define SLOW ",turnaround=30"

} // namespace

TEST(SearchSystem, DconQuickListsWhatThoroughListsAtEveryRateFrom9600) {
    SearchBus sim(Protocol::Dcon,
                  {"hmi@0:9600,crc", "adc@3:9600" SLOW, "dio@15:9600", "keys@5:19200,crc" SLOW,
                   "hmi@6:19200", "dac@0:38400", "adc@15:38400" SLOW, "hmi@2:57600,crc",
                   "dio@4:57600" SLOW, "keys@1:115200" SLOW, "hmi@14:115200"});
    const std::vector<int32_t> rates{9600, 19200, 38400, 57600, 115200};
    const std::vector<FoundModule> expected{
        {0, 9600, "OPXDISP", true},     {0, 38400, "7024", false},
        {1, 115200, "OPXKEYS", false},  {2, 57600, "OPXDISP", true},
        {3, 9600, "QLEX-ADC", false},   {4, 57600, "QLEX-DIO", false},
        {5, 19200, "OPXKEYS", true},    {6, 19200, "OPXDISP", false},
        {14, 115200, "OPXDISP", false}, {15, 9600, "QLEX-DIO", false},
        {15, 38400, "QLEX-ADC", false},
    };
    const auto thorough = sim.search(sim.settings(rates, 15, true));
    EXPECT_EQ(thorough, expected) << Describe(thorough);
    const auto quick = sim.search(sim.settings(rates, 15, false));
    EXPECT_EQ(quick, thorough) << Describe(quick);
}

// All 256 addresses, so the slow module's late answer comes in the middle of
// a long sweep and the one at the last address after it.
TEST(SearchSystem, DconQuickFindsSlowModulesAnywhereInAFullSweep) {
    SearchBus sim(Protocol::Dcon,
                  {"hmi@1:19200", "adc@0x80:19200,crc" SLOW, "keys@0xFF:19200" SLOW});
    const auto quick = sim.search(sim.settings({19200}, 255, false));
    EXPECT_EQ(quick, (std::vector<FoundModule>{{1, 19200, "OPXDISP", false},
                                               {0x80, 19200, "QLEX-ADC", true},
                                               {0xFF, 19200, "OPXKEYS", false}}))
        << Describe(quick);
}

TEST(SearchSystem, ModbusQuickListsWhatThoroughLists) {
    SearchBus sim(Protocol::Modbus,
                  {"hmi@7:19200,modbus" SLOW, "hmi@1:115200,modbus", "hmi@9:115200,modbus" SLOW});
    const std::vector<int32_t> rates{19200, 115200};
    const std::vector<FoundModule> expected{
        {1, 115200, "OPXDISP", true}, {7, 19200, "OPXDISP", true}, {9, 115200, "OPXDISP", true}};
    const auto thorough = sim.search(sim.settings(rates, 12, true));
    EXPECT_EQ(thorough, expected) << Describe(thorough);
    const auto quick = sim.search(sim.settings(rates, 12, false));
    EXPECT_EQ(quick, thorough) << Describe(quick);
}

// Below 9600 bit/s a request takes longer on the line than the quick bound:
// the library counts the read window from the moment the request has left
// the line (on a pseudo-terminal, its wire time added).
TEST(SearchSystem, DconQuickFindsModulesAtTheSlowRates) {
    SearchBus sim(Protocol::Dcon, {"hmi@1:300", "adc@2:600,crc", "dio@0:1200" SLOW, "keys@3:2400",
                                   "dac@1:4800,crc" SLOW});
    const auto quick = sim.search(sim.settings({300, 600, 1200, 2400, 4800}, 3, false));
    EXPECT_EQ(quick, (std::vector<FoundModule>{{0, 1200, "QLEX-DIO", false},
                                               {1, 300, "OPXDISP", false},
                                               {1, 4800, "7024", true},
                                               {2, 600, "QLEX-ADC", true},
                                               {3, 2400, "OPXKEYS", false}}))
        << Describe(quick);
}

TEST(SearchSystem, AStoppedSearchLeavesThePortClosedAndListsNothing) {
    SearchBus sim(Protocol::Dcon, {"hmi@0:9600", "adc@1:9600"});
    LibraryLine line(1);
    ModuleSearch search(line, sim.settings({9600}, 255, false));
    while (search.progress().cellsDone < 4)
        ASSERT_TRUE(search.step());
    search.cancel();
    EXPECT_FALSE(search.step());
    EXPECT_TRUE(search.cancelled());
    EXPECT_TRUE(search.found().empty());
    int32_t result = -1;
    ClosePort(0, &result);
    EXPECT_EQ(result, MODPROTO_NOTHING_TO_CLOSE); // the library holds no port
    // The device and its lock are free again.
    const modproto_handle h = OpenPort(1, 9600, 8, 0, 1, kWindowMs, &result);
    EXPECT_EQ(result, MODPROTO_OK);
    ClosePort(h, &result);
}
