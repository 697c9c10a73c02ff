// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_list.h"

#include <gtest/gtest.h>

namespace {

TSettingsList Load(const char* bytes) {
    return TSettingsList::FromBytes(QByteArray(bytes));
}

TEST(SettingsList, KeysAreFoundCaseInsensitivelyBeforeTheFirstEquals) {
    const TSettingsList list = Load("port=3\r\nSPEED=5\r\nName=a=b\r\nno equals\r\n=7\r\n");
    EXPECT_EQ(list.Value("Port"), "3");
    EXPECT_EQ(list.Value("Speed"), "5");
    EXPECT_EQ(list.Value("name"), "a=b");
    EXPECT_EQ(list.Value("no equals"), "");
    EXPECT_EQ(list.Value("AutoOpen"), "");
    EXPECT_EQ(list.Value(""), "7");
}

TEST(SettingsList, SetValueReplacesInPlaceOrAppends) {
    TSettingsList list = Load("; comment\r\nport=3\r\nOther=x\r\n");
    list.SetValue("Port", "4");
    list.SetValue("Protocol", "DCON");
    list.SetValue("PORT", "2");
    EXPECT_EQ(list.Lines(), (QStringList{"; comment", "port=2", "Other=x", "Protocol=DCON"}));
}

TEST(SettingsList, FirstOfTwoLinesWithTheSameKeyIsTheOneUsed) {
    TSettingsList list = Load("Port=1\r\nPort=2\r\n");
    EXPECT_EQ(list.Value("Port"), "1");
    list.SetValue("Port", "3");
    EXPECT_EQ(list.Lines(), (QStringList{"Port=3", "Port=2"}));
}

TEST(SettingsList, LinesEndInCrLfOnSaveWhateverEndedThemOnLoad) {
    EXPECT_EQ(Load("a=1\nb=2\rc=3\r\n\r\nlast").ToBytes(),
              QByteArray("a=1\r\nb=2\r\nc=3\r\n\r\nlast\r\n"));
    EXPECT_EQ(Load("").ToBytes(), QByteArray());
    EXPECT_TRUE(Load("").Lines().isEmpty());
}

TEST(SettingsList, Windows1251RoundTrip) {
    // "Порт=КОМ1", "ёЁ№" in Windows-1251.
    const QByteArray bytes("\xcf\xee\xf0\xf2=\xca\xce\xcc\x31\r\n\xb8\xa8\xb9\r\n");
    const TSettingsList list = TSettingsList::FromBytes(bytes);
    EXPECT_EQ(list.Value(QString::fromUtf8("порт")), QString::fromUtf8("КОМ1"));
    EXPECT_EQ(list.Lines().at(1), QString::fromUtf8("ёЁ№"));
    EXPECT_EQ(list.ToBytes(), bytes);
}

} // namespace
