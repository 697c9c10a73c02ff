// Row/column key codes to key numbers.
#include <gtest/gtest.h>

#include "modbus/key_codes.h"

using namespace modproto::modbus;

namespace {

// A code holds the row in its high nibble and the column in its low nibble, and the key number is
// (row - 1) * 6 + column. For example, 0x23 gives 6 + 3 = 9.
TEST(KeyNumber, EveryKeyOfTheThirtyMapsToItsPosition) {
    int expected = 1;
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 6; ++column)
            EXPECT_EQ(keyNumber(static_cast<uint8_t>(row << 4 | column)), expected++)
                << std::hex << (row << 4 | column);
    EXPECT_EQ(keyNumber(0x23), 9);
}

// Row 0, rows above 5, column 0 and columns above 6 all give kNoKey.
TEST(KeyNumber, CodesOutsideTheKeypadGiveNoKey) {
    for (int code : {0x00, 0x10, 0x17, 0x1F, 0x01, 0x60, 0x61, 0x06, 0xFF, 0x5A})
        EXPECT_EQ(keyNumber(static_cast<uint8_t>(code)), kNoKey) << std::hex << code;
    EXPECT_EQ(kNoKey, 0) << "0 is not a key number";
}

} // namespace
