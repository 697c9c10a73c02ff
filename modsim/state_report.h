// SPDX-License-Identifier: GPL-3.0-or-later
// Module state as text for people: the console's "show" and --show.
#pragma once

#include <string>

#include "modsim/module_state.h"

namespace modsim {

// The module as the command line would name it now: its kind and options
// with the address, rate and checksum setting in force (a change takes
// effect at a restart).
ModuleArgs currentArgs(const ModuleState& state);
// One line of the module list: "0: hmi@1:9600 "OPXDISP"", and what a
// restart will bring in force when that differs.
std::string moduleListLine(std::size_t id, const ModuleState& state);

// The display as a framed block of text rows (UTF-8), with backlight and LEDs.
std::string displayReport(const ModuleState& state);
// Everything the module holds that matters for its kind.
std::string stateReport(const ModuleState& state);

} // namespace modsim
