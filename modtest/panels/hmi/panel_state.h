// SPDX-License-Identifier: GPL-3.0-or-later
// What the operator-panel page remembers between operations and shares with
// the scripted panel test: the display mode last sent, and the discrete
// bytes of the polling (outputs sent, inputs read).
#pragma once

#include <cstdint>

struct PanelState {
    // The display mode last sent (each 0 or 1). The scripted test changes
    // them without touching the check boxes that show them.
    uint8_t blinkingCursor = 0;
    uint8_t steadyCursor = 1;
    uint8_t displayOn = 1;

    // Discrete lines: bit i = 0 means output i on / input i active.
    uint8_t outputBits = 0xFF; // sent on every poll
    uint8_t inputBits = 0xFF;  // read on every poll
    // 1 while the polling runs with four inputs and four outputs: the
    // outputs are the high nibble of outputBits.
    uint8_t mixedIo = 0;
};
