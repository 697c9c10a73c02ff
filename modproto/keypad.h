// SPDX-License-Identifier: LGPL-2.1-or-later
// The operator panel's keypad: 30 keys in 5 rows of 6. A key is known by its
// number 1..30, counted row by row, or by its row/column code 0xRC (row 1..5
// in the high nibble, column 1..6 in the low one). DCON panels report key
// numbers, MODBUS panels codes; callers choose either form.
#pragma once

#include <cstdint>

namespace modproto::keypad {

// Neither a key number nor a code: a stray value never passes for a key.
inline constexpr uint8_t kNoKey = 0;

// The code of key 1..30; kNoKey for any other number.
uint8_t rowColumnCode(uint8_t keyNumber);
// The number of the key with this code; kNoKey for a code off the keypad.
uint8_t keyNumber(uint8_t rowColumnCode);

} // namespace modproto::keypad
