/*
 * Splits the code into its high and low nibble and numbers keys row by row, so 0x23 gives 6 + 3 =
 * 9.
 */
#include "key_codes.h"

namespace modproto::modbus {

uint8_t keyNumber(uint8_t rowColumnCode) {
    const int row = rowColumnCode >> 4;
    const int column = rowColumnCode & 0x0F;
    if (row < 1 || row > 5 || column < 1 || column > 6) return kNoKey;
    return static_cast<uint8_t>((row - 1) * 6 + column);
}

} // namespace modproto::modbus
