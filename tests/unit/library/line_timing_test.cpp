// SPDX-License-Identifier: GPL-3.0-or-later
// How long a write may wait for the line: never less than the frame's own time
// on the wire (a healthy slow line must not fail), and short at usual rates.
#include <gtest/gtest.h>

#include "channel/line_timing.h"

using namespace modproto;

TEST(WriteBound, CharacterBitsCountStartDataParityAndStopBits) {
    EXPECT_EQ(characterBits(8, 0, 0), 10u); // 8N1
    EXPECT_EQ(characterBits(7, 2, 0), 10u); // 7E1
    EXPECT_EQ(characterBits(8, 1, 1), 12u); // 8O1.5, sent as two stop bits
    EXPECT_EQ(characterBits(8, 2, 2), 12u); // 8E2
}

TEST(WriteBound, CoversTwiceTheFramesWireTimeAndStaysShortAtUsualRates) {
    struct Case {
        std::size_t length;
        int32_t baud;
        uint32_t bits;
        uint32_t wireMs; // the frame's time on the wire, rounded up
    };
    for (Case c : {Case{349, 300, 12, 13960}, Case{349, 9600, 10, 364}, Case{5, 9600, 10, 6},
                   Case{12, 115200, 10, 2}, Case{1, 300, 10, 34}}) {
        const uint32_t bound = writeBoundMs(c.length, c.baud, c.bits);
        EXPECT_GE(bound, 2 * c.wireMs) << c.length << " bytes at " << c.baud;
        EXPECT_LE(bound, 2 * c.wireMs + 100) << c.length << " bytes at " << c.baud;
    }
}

TEST(WriteBound, AHugeFrameStaysWithinWhatPollTakes) {
    EXPECT_EQ(writeBoundMs(0x7fffffff, 300, 12), 0x7fffffffu);
}
