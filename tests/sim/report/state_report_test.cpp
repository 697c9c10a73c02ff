// SPDX-License-Identifier: GPL-3.0-or-later
// "show N" of a panel: what the page's display box leaves in the panel can be
// read there (code page, the display mode kept over a restart, user characters).
#include "sim_fixture.h"
#include "state_report.h"

using namespace simtest;

TEST(StateReport, PanelShowsCodePageKeptDisplayModeAndUserCharacters) {
    SimBus sim({"hmi@1"});
    sim.expectDcon({{"$01CP1", "!01"}, {"$01SE", "!01"}, {"$01G3A1F00000000000000", "!01"}});
    const std::string shown = modsim::stateReport(sim.bus.state(sim.ids[0]));
    EXPECT_NE(shown.find("code page 1; display mode kept over a restart 6;"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find(" 3=41:1F00000000000000 "), std::string::npos) << shown;
}
