// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_test.h"

#include "panels/module_call.h"
#include "pattern_editor.h"

#include <array>

namespace {

constexpr int kBars = 5;
constexpr int kLines = 4;
constexpr int kColumns = 19;

// Bar k lights the k + 1 leftmost columns in every row.
PatternEditor::Pattern barPattern(int k) {
    // Cells are indexed row * kColumns + column. Example: k = 2 lights columns 0, 1 and 2 of every
    // row.
    PatternEditor::Pattern pattern{};
    for (int row = 0; row < PatternEditor::kRows; ++row)
        for (int column = 0; column <= k; ++column)
            pattern[static_cast<std::size_t>(row * PatternEditor::kColumns + column)] = 1;
    return pattern;
}

} // namespace

DisplayTestOutcome runDisplayTest(const ModuleCall& link,
                                  const std::function<void(int)>& progress) {
    DisplayTestOutcome outcome;
    // A failed store clears the flag for good; a later success does not set it back.
    const auto store = [&](int slot, uint8_t code, const PatternEditor::Pattern& pattern) {
        if (link.send(HMISetCharPattern, static_cast<uint8_t>(slot), code, pattern.data()) != 0)
            outcome.patternsStored = false;
    };
    for (int k = 0; k < kBars; ++k)
        store(k, static_cast<uint8_t>('0' + k), barPattern(k));
    link.send(HMIClearLcd); // its result does not matter: the writes show it
    for (int line = 0; line < kLines; ++line) {
        for (int column = 0; column < kColumns; ++column) {
            for (int k = 0; k < kBars; ++k) {
                // Each cell receives the five bars in turn, so the bar grows in place before
                // moving on. Each write's result goes to settle().
                const char bar[2] = {static_cast<char>('0' + k), '\0'};
                link.settle(link.send(HMIWriteLcd, static_cast<uint8_t>(column),
                                      static_cast<uint8_t>(line), bar));
            }
            progress(line * 20 + column);
        }
    }
    // barPattern(4) lights all five columns. Each of slots 0 to 4 gets this full block with
    // character code 0.
    const PatternEditor::Pattern block = barPattern(kBars - 1);
    for (int slot = 0; slot < kBars; ++slot)
        store(slot, 0, block);
    return outcome;
}
