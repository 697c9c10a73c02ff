// SPDX-License-Identifier: GPL-3.0-or-later
// The keypad's two ways of naming a key, which DCON and MODBUS panels use
// one each: both must name the same key.
#include <gtest/gtest.h>

#include "keypad.h"

using namespace modproto::keypad;

namespace {

TEST(Keypad, NumbersCountRowByRowAndCodesMapBackToThem) {
    int key = 1;
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 6; ++column, ++key) {
            const uint8_t code = static_cast<uint8_t>(row << 4 | column);
            EXPECT_EQ(rowColumnCode(static_cast<uint8_t>(key)), code) << key;
            EXPECT_EQ(keyNumber(code), key) << std::hex << int(code);
        }
}

TEST(Keypad, AnythingOffTheKeypadIsNoKey) {
    for (int key : {0, 31, 0x56, 255})
        EXPECT_EQ(rowColumnCode(static_cast<uint8_t>(key)), kNoKey) << key;
    for (int code : {0x00, 0x10, 0x17, 0x1F, 0x01, 0x60, 0x61, 0x06, 0xFF, 0x5A})
        EXPECT_EQ(keyNumber(static_cast<uint8_t>(code)), kNoKey) << std::hex << code;
}

} // namespace
