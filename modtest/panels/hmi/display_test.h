// SPDX-License-Identifier: GPL-3.0-or-later
// The visual display test: a bar growing from one to five dot columns moves
// cell by cell along the four lines, drawn with user characters 0 to 4.
#pragma once

#include <functional>

class ModuleCall;

struct DisplayTestOutcome {
    bool patternsStored = true; // every pattern store succeeded
};

// Runs the whole test without letting the window process messages:
// patterns 0..4 (1..5 lit columns) bound to "0".."4", clear, 4 lines x 19
// columns of the five bars (write failures reported), then the full block in
// slots 0..4. `progress` is told line * 20 + column after each cell.
DisplayTestOutcome runDisplayTest(const ModuleCall& link, const std::function<void(int)>& progress);

// The gauge's maximum: the progress of the last cell.
constexpr int kDisplayTestLastProgress = 78;
