// SPDX-License-Identifier: GPL-3.0-or-later
// The keypads of the five panel and keypad models the keyboard test knows:
// for each, the name and key number of every key position (row by row, left
// to right), how many positions have a key and how many keys make a row.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

struct KeypadKey {
    const char16_t* name = u""; // caption and hint of the on-screen key
    uint8_t code = 0;           // the key number the module reports; 0: no key
};

struct KeypadLayout {
    static constexpr int kPositions = 30;
    const char16_t* model; // "OP-2040", ...
    int visibleKeys;       // 20 or 30
    int keysPerRow;        // 5 or 6
    std::array<KeypadKey, kPositions> keys;
};

inline constexpr int kKeypadModels = 5;

// In the order of the model choice: OP-2040, OP-2050, OP-4300, OP-LCD2, OP-KEYPAD.
const std::array<KeypadLayout, kKeypadModels>& keypadLayouts();

// The first position whose key reports `code`, or -1 (no key of the layout
// has it; 0 is no key at all).
int keyPosition(const KeypadLayout& layout, uint8_t code);
