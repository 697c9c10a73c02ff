// Module state as text for people: the console's "show" and --show.
#pragma once

#include <string>

#include "modsim/module_state.h"

namespace modsim {

// The display as a framed block of text rows (UTF-8), with backlight and LEDs.
std::string displayReport(const ModuleState& state);
// Everything the module holds that matters for its kind.
std::string stateReport(const ModuleState& state);

} // namespace modsim
