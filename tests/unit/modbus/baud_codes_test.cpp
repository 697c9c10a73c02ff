// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's stored baud codes.
#include <gtest/gtest.h>

#include "modbus/baud_codes.h"

using namespace modproto::modbus;

namespace {

// Each code is the index into the eight rates from 1200 up, so 9600 is code 3. baudCode and
// baudForCode invert each other over all eight.
TEST(BaudCode, RatesFrom1200UpHaveCodesZeroToSeven) {
    const int32_t rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (uint8_t code = 0; code < 8; ++code) {
        EXPECT_EQ(baudCode(rates[code]), code) << rates[code];
        EXPECT_EQ(baudForCode(code), rates[code]) << int(code);
    }
}

// 300 and 600 have no code in this table. Near misses such as 9601 and 14400 are refused as well.
TEST(BaudCode, SlowAndUnlistedRatesHaveNoCode) {
    for (int32_t rate : {300, 600, 0, 14400, 9601, -9600, 230400})
        EXPECT_FALSE(baudCode(rate).has_value()) << rate;
}

TEST(BaudCode, CodesAboveSevenStandForNoRate) {
    // 254 and 255 must not wrap round to 300 and 600.
    for (int code : {8, 9, 100, 253, 254, 255})
        EXPECT_FALSE(baudForCode(static_cast<uint8_t>(code)).has_value()) << code;
}

} // namespace
