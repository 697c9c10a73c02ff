// SPDX-License-Identifier: LGPL-2.1-or-later
#include "keypad.h"

namespace modproto::keypad {

namespace {
constexpr int kRows = 5;
constexpr int kColumns = 6;
} // namespace

uint8_t rowColumnCode(uint8_t keyNumber) {
    if (keyNumber < 1 || keyNumber > kRows * kColumns) return kNoKey;
    const int index = keyNumber - 1;
    // The row goes in the high nibble as index / 6 + 1 and the column in the low nibble as index %
    // 6 + 1: key 8 gives index 7, row 2, column 2, so code 0x22.
    return static_cast<uint8_t>((index / kColumns + 1) << 4 | (index % kColumns + 1));
}

uint8_t keyNumber(uint8_t rowColumnCode) {
    const int row = rowColumnCode >> 4;
    const int column = rowColumnCode & 0x0F;
    // A code with a zero or too-large nibble, such as 0x00 or 0x17, is refused.
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return kNoKey;
    return static_cast<uint8_t>((row - 1) * kColumns + column);
}

} // namespace modproto::keypad
