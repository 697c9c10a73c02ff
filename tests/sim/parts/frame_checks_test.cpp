// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's own DCON checksum and MODBUS CRC against known values.
#include <gtest/gtest.h>

#include "frame_checks.h"

using namespace modsim;

// withDconChecksum appends two uppercase hex digits, and withoutDconChecksum returns a value only
// when they match the body. Each bad case changes one character, drops a digit, uses lower case or
// is too short to carry a checksum.
TEST(FrameChecks, DconChecksumKnownValues) {
    EXPECT_EQ(withDconChecksum("$01M"), "$01MD2");
    EXPECT_EQ(withDconChecksum("!01HMI"), "!01HMI60");
    EXPECT_EQ(withoutDconChecksum("!01HMI60"), "!01HMI");
    for (const char* bad : {"!01HMI61", "!01HMI6", "!01HMi60", "$01Md2", "D2", ""})
        EXPECT_FALSE(withoutDconChecksum(bad).has_value()) << bad;
}

TEST(FrameChecks, ModbusCrcKnownValues) {
    EXPECT_EQ(modbusCrc("123456789"), 0x4B37);
    // The explicit length of 6 keeps the zero byte and the bytes after it, which the const char*
    // constructor would cut off.
    const std::string beep = withModbusCrc(std::string("\x01\x06\x00\x91\x03\xE8", 6));
    // Exactly two CRC bytes follow the six-byte frame.
    EXPECT_EQ(beep.substr(6), "\xD8\x99");
    EXPECT_EQ(withModbusCrc(std::string("\x01\x11", 2)).substr(2), "\xC0\x2C");
    EXPECT_EQ(withModbusCrc("E").substr(1), "\x7E\xB3");
    EXPECT_TRUE(modbusCrcValid(beep));
    std::string damaged = beep;
    // Flipping one bit of a data byte must break the match with the stored CRC.
    damaged[3] ^= 0x01;
    EXPECT_FALSE(modbusCrcValid(damaged));
    EXPECT_FALSE(modbusCrcValid(beep.substr(0, 3)));
}
