// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 <-> UTF-8: the module texts the simulator shows and modctl
// sends and prints.
#include <cp1251.h>

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* utf8;
    const char* cp1251;
};

} // namespace

TEST(Cp1251, TextsCrossBothWays) {
    const Pair pairs[] = {
        {"OPXDISP", "OPXDISP"},
        {"Пульт", "\xCF\xF3\xEB\xFC\xF2"},
        {"ЁёЇїІіЄєҐґ", "\xA8\xB8\xAF\xBF\xB2\xB3\xAA\xBA\xA5\xB4"},
        {"№ € ‘’ ™", "\xB9 \x88 \x91\x92 \x99"},
        {"\r\x01", "\r\x01"}, // control codes pass as they are
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.utf8);
        EXPECT_EQ(cp1251::toUtf8(pair.cp1251), pair.utf8);
        EXPECT_EQ(cp1251::fromUtf8(pair.utf8), std::optional<std::string>(pair.cp1251));
    }
}

TEST(Cp1251, TextsWithoutWindows1251BytesAreRefused) {
    for (const char* text : {"名前", "é", "\xD0", "\xFF\xFE", "?\xE2\x82"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(cp1251::fromUtf8(text), std::nullopt);
    }
    // The one unassigned byte reads as '?' and is not what '?' encodes to.
    EXPECT_EQ(cp1251::toUtf8("\x98"), "?");
    EXPECT_EQ(cp1251::fromUtf8("?"), std::optional<std::string>("?"));
}
