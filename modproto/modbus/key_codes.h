// The panel reports a key as a row/column code 0xRC (row 1..5, column 1..6);
// programs mostly want the key number 1..30.
#pragma once

#include <cstdint>

namespace modproto::modbus {

// Key number (R - 1) * 6 + C for a row/column code, or kNoKey for a code
// outside the 30 keys: 0 is never a key number, so a stray code can neither
// pass for a real key nor be mistaken for one.
inline constexpr uint8_t kNoKey = 0;
uint8_t keyNumber(uint8_t rowColumnCode);

} // namespace modproto::modbus
