// SPDX-License-Identifier: GPL-3.0-or-later
// The extension interface's tables and frame checks, through the shared
// library as a program sees them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "modproto_ext.h"

TEST(ExtensionTables, TheRatesComeLowestFirstAndACallerMayAskForTheCountFirst) {
    const std::size_t count = modproto_baud_rates(nullptr, 0);
    ASSERT_EQ(count, 10u);
    std::vector<int32_t> rates(count);
    EXPECT_EQ(modproto_baud_rates(rates.data(), rates.size()), count);
    EXPECT_EQ(rates, (std::vector<int32_t>{300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600,
                                           115200}));

    // A short buffer gets what fits and nothing past it.
    std::array<int32_t, 4> few{0, 0, 0, -1};
    EXPECT_EQ(modproto_baud_rates(few.data(), 3), count);
    EXPECT_EQ(few, (std::array<int32_t, 4>{300, 600, 1200, -1}));
}

TEST(ExtensionTables, FrameChecksMatchKnownFrames) {
    // Read one holding register of slave 1: the CRC goes out as 84 0A.
    const uint8_t request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(modproto_crc16(request, sizeof request), 0x0A84);
    const uint8_t status[] = {'$', '0', '1', 'M'};
    EXPECT_EQ(modproto_dcon_checksum(status, sizeof status), 0xD2);
    EXPECT_EQ(modproto_crc16(nullptr, 4), 0);
}
