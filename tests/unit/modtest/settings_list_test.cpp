// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_list.h"

#include <gtest/gtest.h>

namespace {

SettingsList load(const char* bytes) {
    return SettingsList::fromBytes(QByteArray(bytes));
}

// A line's key is the text before its first '=', matched without regard to case, and the rest of
// the line is its value, so "Name=a=b" gives "a=b". A line without '=' names no key, an absent key
// reads as an empty value, and "=7" gives the empty key.
TEST(SettingsList, KeysAreFoundCaseInsensitivelyBeforeTheFirstEquals) {
    const SettingsList list = load("port=3\r\nSPEED=5\r\nName=a=b\r\nno equals\r\n=7\r\n");
    EXPECT_EQ(list.value("Port"), "3");
    EXPECT_EQ(list.value("Speed"), "5");
    EXPECT_EQ(list.value("name"), "a=b");
    EXPECT_EQ(list.value("no equals"), "");
    EXPECT_EQ(list.value("AutoOpen"), "");
    EXPECT_EQ(list.value(""), "7");
}

// Replacing a value rewrites the matched line in place and keeps that line's own spelling of the
// key ("port"). A comment line stays where it is. A new key goes at the end, spelled as the caller
// gave it.
TEST(SettingsList, SetValueReplacesInPlaceOrAppends) {
    SettingsList list = load("; comment\r\nport=3\r\nOther=x\r\n");
    list.setValue("Port", "4");
    list.setValue("Protocol", "DCON");
    list.setValue("PORT", "2");
    EXPECT_EQ(list.lines(), (QStringList{"; comment", "port=2", "Other=x", "Protocol=DCON"}));
}

// Only the first line with a key is read or rewritten; the later duplicate stays unchanged.
TEST(SettingsList, FirstOfTwoLinesWithTheSameKeyIsTheOneUsed) {
    SettingsList list = load("Port=1\r\nPort=2\r\n");
    EXPECT_EQ(list.value("Port"), "1");
    list.setValue("Port", "3");
    EXPECT_EQ(list.lines(), (QStringList{"Port=3", "Port=2"}));
}

// LF, CR and CRLF each end a line on load. The blank line is kept, and the unterminated last line
// still gets CRLF on save. Empty input gives no lines and no bytes.
TEST(SettingsList, LinesEndInCrLfOnSaveWhateverEndedThemOnLoad) {
    EXPECT_EQ(load("a=1\nb=2\rc=3\r\n\r\nlast").toBytes(),
              QByteArray("a=1\r\nb=2\r\nc=3\r\n\r\nlast\r\n"));
    EXPECT_EQ(load("").toBytes(), QByteArray());
    EXPECT_TRUE(load("").lines().isEmpty());
}

TEST(SettingsList, Windows1251RoundTrip) {
    // "Порт=КОМ1", "ёЁ№" in Windows-1251.
    const QByteArray bytes("\xcf\xee\xf0\xf2=\xca\xce\xcc\x31\r\n\xb8\xa8\xb9\r\n");
    // Keys and values are decoded as Windows-1251. The key match here ignores case for Cyrillic
    // letters too, and encoding again reproduces the same bytes.
    const SettingsList list = SettingsList::fromBytes(bytes);
    EXPECT_EQ(list.value(QString::fromUtf8("порт")), QString::fromUtf8("КОМ1"));
    EXPECT_EQ(list.lines().at(1), QString::fromUtf8("ёЁ№"));
    EXPECT_EQ(list.toBytes(), bytes);
}

} // namespace
