// SPDX-License-Identifier: GPL-3.0-or-later
// The library's analog input, discrete I/O and analog output operations
// against the simulated modules.
#include <cstring>

#include "simulated_bus_session.h"

using namespace systemtest;

TEST(DconIoSystem, AnalogChannelsSingleAndRange) {
    SimulatedBusSession s(1, {"adc@2"});
    // Channel ch holds ch*100-800, so channel 0 is -800, channel 3 is -500 and channel 15 is 700.
    for (int ch = 0; ch < 16; ++ch)
        s.bus.setAnalog(s.ids[0], ch, static_cast<int16_t>(ch * 100 - 800));
    // One slot more than the 16 channels that a full read returns.
    int16_t values[17] = {};
    uint8_t count = 0;
    // first == last == 3 reads a single channel, which lands in values[0].
    EXPECT_EQ(run([&](int32_t* r) { TADCReadAnalog(s.handle, 2, values, 3, 3, &count, 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(values[0], -500);
    EXPECT_EQ(run([&](int32_t* r) { TADCReadAnalog(s.handle, 2, values, 0, 15, &count, 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(values[0], -800);
    EXPECT_EQ(values[15], 700);
    // The module lists every channel from 0; the library picks first..last.
    EXPECT_EQ(run([&](int32_t* r) { TADCReadAnalog(s.handle, 2, values, 3, 5, &count, 0, r); }),
              MODPROTO_OK);
    // Channels 3..5 fill values[0..2] with -500, -400 and -300, so indices count from first, not
    // from 0.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(values[0], -500);
    EXPECT_EQ(values[2], -300);
}

TEST(DconIoSystem, IntelligentModeSetpoints) {
    // The ADC here expects checksums, so every call below passes 1 as its checksum flag.
    SimulatedBusSession s(1, {"adc@2,crc"});
    const auto h = s.handle;
    // Arguments after the address: setpoint 2, channel 5, threshold -300, mode 1, port 1, bit 7,
    // action 1, then the checksum flag; the read below checks each of them.
    EXPECT_EQ(run([&](int32_t* r) { ADCSetIntellect(h, 2, 2, 5, -300, 1, 1, 7, 1, 1, r); }),
              MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ADCIntellectUstavkaEnable(h, 2, 2, 1, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ADCEnableIntellect(h, 2, 1, 0, 1, r); }), MODPROTO_OK);
    // setpoint is set to 2 before the read because it selects which setpoint to fetch, and
    // shortReply starts at 9 so that both 0 and 1 prove it was written.
    uint8_t setpoint = 2, channel = 0, mode = 0, port = 0, bit = 0, action = 0, enabled = 0,
            shortReply = 9;
    int16_t threshold = 0;
    EXPECT_EQ(run([&](int32_t* r) {
                  ADCGetIntellect(h, 2, &setpoint, &channel, &threshold, &mode, &port, &bit,
                                  &action, &enabled, &shortReply, 1, r);
              }),
              MODPROTO_OK);
    // A full reply (0) means setpoint 2 is configured.
    EXPECT_EQ(shortReply, 0);
    EXPECT_EQ(channel, 5);
    EXPECT_EQ(threshold, -300);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(port, 1);
    EXPECT_EQ(bit, 7);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(s.state(0).intellect, 1);
    // Clearing every setpoint leaves setpoint 2 answering with the short reply (1).
    EXPECT_EQ(run([&](int32_t* r) { ADCClearAllIntellect(h, 2, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) {
                  ADCGetIntellect(h, 2, &setpoint, &channel, &threshold, &mode, &port, &bit,
                                  &action, &enabled, &shortReply, 1, r);
              }),
              MODPROTO_OK);
    EXPECT_EQ(shortReply, 1);
}

TEST(DconIoSystem, DiscreteLinesAndConfigurationBothWays) {
    // The second module does not report its configuration directly, yet both must yield the same
    // bytes.
    SimulatedBusSession s(1, {"dio@3", "dio@4,nocfg"});
    for (uint8_t address : {3, 4}) {
        uint8_t cfg[4] = {};
        EXPECT_EQ(run([&](int32_t* r) { DIORetDIDOCfg(s.handle, address, cfg, 0, r); }),
                  MODPROTO_OK)
            << int(address);
        EXPECT_EQ(cfg[0], 0x00) << int(address);
        EXPECT_EQ(cfg[1], 0x00) << int(address);
        EXPECT_EQ(cfg[2], 0xFF) << int(address);
        EXPECT_EQ(cfg[3], 0x07) << int(address);
    }
    // The probe restored the output lines.
    EXPECT_EQ(s.state(1).outputs & ~s.state(1).inputConfig, 0x0000FFFFu);
    uint8_t out[4] = {0x0F, 0xF0, 0x00, 0xFF};
    EXPECT_EQ(run([&](int32_t* r) { DIOSetDO(s.handle, 3, out, 0, r); }), MODPROTO_OK);
    // Bytes 0F F0 00 FF become 0x0700F00F: byte 3, 0xFF, is cut to 0x07 because only three lines
    // exist there.
    EXPECT_EQ(s.state(0).outputs, 0x0700F00Fu); // byte 3 masked to three lines
    s.bus.setInput(s.ids[0], 17, false);
    uint8_t in[4] = {};
    EXPECT_EQ(run([&](int32_t* r) { DIOReadDI(s.handle, 3, in, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(in[0], 0x0F);
    EXPECT_EQ(in[1], 0xF0);
    EXPECT_EQ(in[2], 0xFD);
    EXPECT_EQ(in[3], 0x07);
}

TEST(DconIoSystem, AnalogOutputCommandThroughRawSendAndName) {
    SimulatedBusSession s(1, {"dac@0,crc"});
    char name[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 0, name, 1, r); }), MODPROTO_OK);
    EXPECT_STREQ(name, "7024");
    // The buffer holds 14 bytes, but only the 12 command characters up to and including the
    // carriage return are sent.
    uint8_t command[14] = "#000+050.00\r";
    EXPECT_EQ(run([&](int32_t* r) { PSend(s.handle, command, 12, 1, r); }), MODPROTO_OK);
    uint8_t reply[MODPROTO_READ_MAX] = {};
    int32_t length = 0;
    EXPECT_EQ(run([&](int32_t* r) { PRead(s.handle, reply, &length, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), static_cast<std::size_t>(length)), ">\r");
    EXPECT_EQ(s.state(0).lastDacCommand, "#000+050.00");
    // +050.00 is stored in hundredths: 50.00 × 100 = 5000.
    EXPECT_EQ(s.state(0).dacOutput[0], 5000);
}
