// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-16/MODBUS against the standard check value and known frames.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "modbus/crc.h"

using namespace modproto::modbus;

namespace {

// "123456789" is the standard check input, and CRC-16/MODBUS of it is 0x4B37.
TEST(Crc16, StandardCheckValue) {
    const char* text = "123456789";
    EXPECT_EQ(crc16(reinterpret_cast<const uint8_t*>(text), 9), 0x4B37);
    // Two spare bytes after the nine text bytes take the CRC, and appendCrc returns the new
    // length, 11.
    uint8_t frame[11];
    std::memcpy(frame, text, 9);
    EXPECT_EQ(appendCrc(frame, 9), 11u);
    EXPECT_EQ(frame[9], 0x37) << "low byte first";
    EXPECT_EQ(frame[10], 0x4B);
}

struct Frame {
    const char* name;
    std::vector<uint8_t> body;
    uint8_t crcLow, crcHigh;
};

// Each body comes with its expected CRC bytes in wire order, low byte then high byte.
const Frame kFrames[] = {
    {"beep 1000 to module 1", {0x01, 0x06, 0x00, 0x91, 0x03, 0xE8}, 0xD8, 0x99},
    {"host OK broadcast", {0x00, 0x06, 0x00, 0xFF, 0x00, 0x00}, 0xB8, 0x2B},
    {"identity request to module 1", {0x01, 0x11}, 0xC0, 0x2C},
    {"echo", {0x45}, 0x7E, 0xB3},
};

TEST(Crc16, KnownFramesGetTheirCrcAndThenCheckOut) {
    for (const Frame& f : kFrames) {
        std::vector<uint8_t> frame = f.body;
        // The vector is filled with 0xAA past the body: two bytes for the CRC and one guard byte
        // that must stay untouched.
        frame.resize(f.body.size() + 3, 0xAA); // one guard byte after the CRC room
        EXPECT_EQ(appendCrc(frame.data(), f.body.size()), f.body.size() + 2) << f.name;
        EXPECT_EQ(frame[f.body.size()], f.crcLow) << f.name;
        EXPECT_EQ(frame[f.body.size() + 1], f.crcHigh) << f.name;
        EXPECT_EQ(frame.back(), 0xAA) << f.name << ": wrote past the CRC";
        // crc16 over a body followed by its own CRC, low byte first, comes out as 0.
        EXPECT_EQ(crc16(frame.data(), f.body.size() + 2), 0) << f.name;
        EXPECT_TRUE(crcChecksOut(frame.data(), f.body.size() + 2)) << f.name;
    }
}

// All 64 bits of the 8-byte frame are flipped one at a time, the two CRC bytes included.
TEST(Crc16, AnySingleBitErrorIsDetected) {
    std::array<uint8_t, 8> frame = {0x01, 0x06, 0x00, 0x91, 0x03, 0xE8};
    appendCrc(frame.data(), 6);
    for (std::size_t byte = 0; byte < frame.size(); ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            auto damaged = frame;
            damaged[byte] ^= static_cast<uint8_t>(1u << bit);
            EXPECT_FALSE(crcChecksOut(damaged.data(), damaged.size()))
                << "byte " << byte << " bit " << bit;
        }
}

// A length of 0 or 1 cannot hold the two CRC bytes, so it never checks out.
TEST(Crc16, BlocksTooShortToCarryACrcNeverCheckOut) {
    const uint8_t zero[1] = {0};
    EXPECT_FALSE(crcChecksOut(zero, 0));
    EXPECT_FALSE(crcChecksOut(zero, 1));
}

} // namespace
