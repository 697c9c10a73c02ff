// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dcon/checksum.h"

using namespace modproto::dcon;

namespace {

std::string sealed(std::string frame) {
    frame.resize(frame.size() + 2);
    auto* bytes = reinterpret_cast<uint8_t*>(frame.data());
    frame.resize(addChecksum(bytes, frame.size() - 2));
    return frame;
}

struct Verified {
    bool ok;
    std::string bytes;
    std::size_t length;
};

Verified verify(std::string reply) {
    std::size_t n = reply.size();
    bool ok = verifyChecksum(reinterpret_cast<uint8_t*>(reply.data()), n);
    return {ok, reply, n};
}

} // namespace

TEST(DconChecksum, InsertsTwoUpperCaseDigitsBeforeTheLastByte) {
    EXPECT_EQ(sealed("$01M\r"), "$01MD2\r");
    EXPECT_EQ(sealed("#**\r"), "#**77\r"); // 0x23 + 0x2A + 0x2A
    EXPECT_EQ(sealed("\r"), "00\r");       // nothing before the last byte: sum 0
}

TEST(DconChecksum, SumWrapsModulo256) {
    // 0xFF + 0xFF + 0x03 = 0x201 -> 0x01
    EXPECT_EQ(sealed("\xFF\xFF\x03\r"), "\xFF\xFF\x03"
                                        "01\r");
}

TEST(DconChecksum, VerificationStripsDigitsAndKeepsTrailingBytes) {
    Verified v = verify("!01HMI60\r");
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.length, 7u);
    EXPECT_EQ(v.bytes.substr(0, 7), "!01HMI\r");
    // The two bytes past the new end keep their old values.
    EXPECT_EQ(v.bytes.substr(7), "0\r");
}

TEST(DconChecksum, VerificationRejectsWrongLowerCaseOrMissingDigits) {
    for (const char* bad : {"!01HMI61\r", "!01HMI6\r", "!01HMIa0\r", "\r", "6\r"}) {
        Verified v = verify(bad);
        EXPECT_FALSE(v.ok) << bad;
        EXPECT_EQ(v.bytes, bad) << "a failed check leaves the reply alone";
    }
    // 0x21 + 0x30 + 0x31 + 0x4D = 0xCF: upper case passes, lower case does not.
    EXPECT_TRUE(verify("!01MCF\r").ok);
    EXPECT_FALSE(verify("!01Mcf\r").ok);
}
