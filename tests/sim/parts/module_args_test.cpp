// SPDX-License-Identifier: GPL-3.0-or-later
// Module names of the command line.
#include <gtest/gtest.h>

#include "modsim/module_args.h"

using namespace modsim;

// A spec without ":rate" gets 9600 baud, and every option defaults to off.
TEST(ModuleArgs, ParsesKindAddressRateAndOptions) {
    struct Case {
        const char* text;
        Kind kind;
        int address;
        int baud;
        bool crc, modbus, small, nocfg;
    };
    // An address may be decimal or 0x-prefixed hex ("0x1F" gives 31). The 0 and 255 cases are the
    // accepted ends, since "hmi@256" and "hmi@-1" are refused below.
    const Case cases[] = {
        {"hmi@1", Kind::Hmi, 1, 9600, false, false, false, false},
        {"adc@2:19200,crc", Kind::Adc, 2, 19200, true, false, false, false},
        {"dio@0x1F,nocfg", Kind::Dio, 31, 9600, false, false, false, true},
        {"dac@0", Kind::Dac, 0, 9600, false, false, false, false},
        {"keys@255:300", Kind::Keys, 255, 300, false, false, false, false},
        {"hmi@7:19200,modbus,small", Kind::Hmi, 7, 19200, false, true, true, false},
    };
    for (const Case& c : cases) {
        const auto args = parseModuleArgs(c.text);
        ASSERT_TRUE(args) << c.text;
        EXPECT_EQ(args->kind, c.kind) << c.text;
        EXPECT_EQ(args->address, c.address) << c.text;
        EXPECT_EQ(args->baud, c.baud) << c.text;
        EXPECT_EQ(args->checksum, c.crc) << c.text;
        EXPECT_EQ(args->modbus, c.modbus) << c.text;
        EXPECT_EQ(args->smallDisplay, c.small) << c.text;
        EXPECT_EQ(args->noDioConfig, c.nocfg) << c.text;
        // Only the address is compared after formatting and reparsing here; the turnaround round
        // trip has its own test.
        EXPECT_EQ(parseModuleArgs(formatModuleArgs(*args))->address, args->address) << c.text;
    }
}

TEST(ModuleArgs, TurnaroundIsOptionalAndSurvivesFormatting) {
    // Without a "turnaround=" option the optional stays empty rather than holding a default.
    EXPECT_FALSE(parseModuleArgs("adc@2")->turnaround);
    for (const char* text : {"adc@2,turnaround=40", "hmi@7:19200,modbus,turnaround=0",
                             "dio@3,turnaround=10000,nocfg"}) {
        const auto args = parseModuleArgs(text);
        ASSERT_TRUE(args) << text;
        ASSERT_TRUE(args->turnaround) << text;
        // The round trip must hold at both accepted bounds, 0 and 10000.
        const auto again = parseModuleArgs(formatModuleArgs(*args));
        ASSERT_TRUE(again) << formatModuleArgs(*args);
        EXPECT_EQ(again->turnaround, args->turnaround) << text;
    }
    EXPECT_EQ(parseModuleArgs("adc@2,turnaround=40")->turnaround, std::chrono::milliseconds(40));
}

TEST(ModuleArgs, RefusesWhatNoModuleCouldBe) {
    // The list covers an unknown kind, an address out of range, an unsupported or junk-trailed
    // rate, an unknown option, modbus on adc, modbus at 0 and 248, modbus with crc or at 300 baud,
    // small without modbus and nocfg off a dio. It also covers a turnaround with no "=", an empty
    // value, a negative value, a value above 10000 and a value with trailing text.
    for (const char* text : {"hmi", "lamp@1", "hmi@256", "hmi@-1", "hmi@1:14400", "hmi@1:9600x",
                             "hmi@1,fast", "adc@2,modbus", "hmi@0,modbus", "hmi@248,modbus",
                             "hmi@1,modbus,crc", "hmi@1,small", "hmi@1,nocfg", "hmi@1:300,modbus",
                             "adc@2,turnaround", "adc@2,turnaround=", "adc@2,turnaround=-1",
                             "adc@2,turnaround=10001", "adc@2,turnaround=4x"}) {
        std::string error;
        EXPECT_FALSE(parseModuleArgs(text, &error)) << text;
        // Every refusal must also fill the error text.
        EXPECT_FALSE(error.empty()) << text;
    }
}
