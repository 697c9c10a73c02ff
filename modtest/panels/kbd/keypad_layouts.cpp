// SPDX-License-Identifier: GPL-3.0-or-later
#include "keypad_layouts.h"

namespace {

using Keys = std::array<KeypadKey, KeypadLayout::kPositions>;

// Array order is the key's position and the number is its code. OP-2040 fills 20 of the positions;
// the rest keep KeypadKey's default.
constexpr Keys kOp2040 = {{
    {u"1", 1},      {u"2", 2},  {u"3", 3},     {u"F1", 4},  {u"X", 5},
    {u"4", 7},      {u"5", 8},  {u"6", 9},     {u"F2", 10}, {u"Up", 11},
    {u"7", 13},     {u"8", 14}, {u"9", 15},    {u"F3", 16}, {u"Down", 17},
    {u"Режим", 19}, {u"0", 20}, {u"Меню", 21}, {u"F4", 22}, {u"Return", 23},
}};

// On OP-2050 the codes fall from right to left within each row: the first row holds 6 down to 1,
// the second 12 down to 7.
constexpr Keys kOp2050 = {{
    {u"1", 6},     {u"2", 5},     {u"3", 4},      {u"F1", 3},  {u"F6", 2},   {u"Esc", 1},
    {u"4", 12},    {u"5", 11},    {u"6", 10},     {u"F2", 9},  {u"F7", 8},   {u"Bsp", 7},
    {u"7", 18},    {u"8", 17},    {u"9", 16},     {u"F3", 15}, {u"F8", 14},  {u"Режим", 13},
    {u"0", 24},    {u"Up", 23},   {u".", 22},     {u"F4", 21}, {u"F9", 20},  {u"Меню", 19},
    {u"Left", 30}, {u"Down", 29}, {u"Right", 28}, {u"F5", 27}, {u"F10", 26}, {u"Return", 25},
}};

constexpr Keys kOp4300 = {{
    {u"1", 14},  {u"2", 15},   {u"3", 16},   {u"4", 20},   {u"5", 21},    {u"6", 22},
    {u"7", 26},  {u"8", 27},   {u"9", 28},   {u"0", 3},    {u".", 4},     {u"Mode", 9},
    {u"F1", 30}, {u"F2", 24},  {u"F3", 29},  {u"F4", 23},  {u"F5", 17},   {u"F6", 18},
    {u"F7", 6},  {u"F8", 12},  {u"F9", 5},   {u"F10", 11}, {u"Left", 7},  {u"Right", 2},
    {u"Up", 1},  {u"Down", 8}, {u"Bsp", 25}, {u"Del", 19}, {u"Menu", 13}, {u"Return", 10},
}};

// The codes of OP-2050 under alternating arrow keys.
constexpr Keys opLcd2() {
    // The codes stay OP-2050's and only the names change: position 0 (code 6) is Up, position 1
    // (code 5) Down, and so on.
    Keys keys = kOp2050;
    for (int i = 0; i < KeypadLayout::kPositions; ++i)
        keys[static_cast<std::size_t>(i)].name = i % 2 == 0 ? u"Up" : u"Down";
    return keys;
}

// clang-format off
constexpr Keys kOpKeypad = {{
    {u"Esc", 1},   {u"Mode", 7},  {u"Bsp", 13},   {u"F1", 19},    {u"F4", 25},
    {u"7", 2},     {u"8", 8},     {u"9", 14},     {u"F2", 20},    {u"F5", 26},
    {u"4", 3},     {u"5", 9},     {u"6", 15},     {u"F3", 21},    {u"F6", 27},
    {u"1", 4},     {u"2", 10},    {u"3", 16},     {u"Ins", 22},   {u"Del", 28},
    {u"0", 5},     {u"Up", 11},   {u".", 17},     {u"-", 23},     {u"+", 29},
    {u"Left", 6},  {u"Down", 12}, {u"Right", 18}, {u"Space", 24}, {u"Return", 30},
}};
// clang-format on

} // namespace

const std::array<KeypadLayout, kKeypadModels>& keypadLayouts() {
    // The table is built on first call as a function-local static, initialized once. The two
    // numbers match each table's key count and keys per row as laid out, such as 20 and 5 for
    // OP-2040.
    static const std::array<KeypadLayout, kKeypadModels> layouts = {{
        {u"OP-2040", 20, 5, kOp2040},
        {u"OP-2050", 30, 6, kOp2050},
        {u"OP-4300", 30, 6, kOp4300},
        {u"OP-LCD2", 30, 6, opLcd2()},
        {u"OP-KEYPAD", 30, 5, kOpKeypad},
    }};
    return layouts;
}

int keyPosition(const KeypadLayout& layout, uint8_t code) {
    // Code 0 is refused before the search, so it never matches any position.
    if (code == 0) return -1;
    // A linear search that returns the first position holding the code; on OP-2050 code 11 gives
    // position 7, the key "5".
    for (int i = 0; i < KeypadLayout::kPositions; ++i)
        if (layout.keys[static_cast<std::size_t>(i)].code == code) return i;
    return -1;
}
