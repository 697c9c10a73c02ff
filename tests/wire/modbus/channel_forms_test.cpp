// SPDX-License-Identifier: GPL-3.0-or-later
// The MODBUS forms of the channel operations, and the operations MODBUS does
// not carry out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fake_panel.h"
#include "library_session.h"
#include "modbus/tmodbus.h"
#include "modproto.h"

using namespace testsupport;

namespace {

// Echo writes 'E' (0x45) and its CRC 7E B3 and expects the same three bytes back: a matching line
// gives OK, silence gives NO_REPLY and any other byte ECHO_FAILED.
TEST(ModbusEcho, SendsEWithItsCrcAndPassesOnALoopedLine) {
    LibrarySession s(2);
    int32_t r = -1;
    s.peer().send(hexBytes("45 7E B3")); // the line gives back what went out
    Echo(s.handle(), &r);
    EXPECT_EQ(r, MODPROTO_OK);
    // What Echo wrote, read back from the peer side.
    EXPECT_EQ(hex(s.peer().receive(100)), "45 7E B3");
    Echo(s.handle(), &r);
    EXPECT_EQ(r, MODPROTO_NO_REPLY);
    s.peer().send("X");
    Echo(s.handle(), &r);
    EXPECT_EQ(r, MODPROTO_ECHO_FAILED);
}

// The CRC over the first 6 bytes is stored into frame[6] and frame[7], which start as 0xEE, and 8
// bytes are written; frame[8] (0xAA) shows nothing past the CRC is touched.
TEST(ModbusPSend, AppendsTheCrcInTheCallersBufferAndWritesIt) {
    LibrarySession s(2);
    uint8_t frame[9] = {0x01, 0x06, 0x00, 0x91, 0x03, 0xE8, 0xEE, 0xEE, 0xAA};
    int32_t r = -1;
    PSend(s.handle(), frame, 6, 1, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(hex(s.peer().receive(100)), "01 06 00 91 03 E8 D8 99");
    EXPECT_EQ(frame[6], 0xD8);
    EXPECT_EQ(frame[7], 0x99);
    EXPECT_EQ(frame[8], 0xAA);
    // Handle 0 names no open port: the call reports PORT_NOT_OPEN and writes nothing.
    PSend(0, frame, 6, 0, &r);
    EXPECT_EQ(r, MODPROTO_PORT_NOT_OPEN);
    EXPECT_EQ(s.peer().receive(30), "");
}

// A frame whose CRC checks is delivered without it: length excludes the CRC and the two CRC bytes
// in the buffer read back as zero. A bad CRC gives BAD_CHECKSUM with every byte kept and the
// buffer after them untouched. The echo frame 45 7E B3 has a valid CRC, so it yields length 1.
TEST(ModbusPRead, DeliversTheFrameWithoutItsCrcOrReportsNineteenWithEverything) {
    struct Case {
        Bytes line;
        int32_t result, length;
        Bytes delivered; // the first `length` bytes of the buffer, then 2 more
    };
    const Case cases[] = {
        {rtu(hexBytes("01 02 01 55")), MODPROTO_OK, 4, hexBytes("01 02 01 55 00 00")},
        {hexBytes("01 02 01 55 12 34"), MODPROTO_BAD_CHECKSUM, 6,
         hexBytes("01 02 01 55 12 34 EE EE")},
        {hexBytes("45 7E B3"), MODPROTO_OK, 1, hexBytes("45 00 00")},
        {hexBytes("45"), MODPROTO_BAD_CHECKSUM, 1, hexBytes("45 EE EE")},
    };
    LibrarySession s(2);
    for (const Case& c : cases) {
        s.peer().send(c.line);
        uint8_t buffer[MODPROTO_READ_MAX];
        // The 0xEE fill shows which bytes PRead wrote.
        std::memset(buffer, 0xEE, sizeof buffer);
        int32_t length = -5, r = -1;
        PRead(s.handle(), buffer, &length, 0, &r);
        EXPECT_EQ(r, c.result) << hex(c.line);
        EXPECT_EQ(length, c.length) << hex(c.line);
        EXPECT_EQ(hex(Bytes(reinterpret_cast<char*>(buffer), c.delivered.size())),
                  hex(c.delivered));
    }
    // An empty line: NO_REPLY with the length set to 0, not left at -5.
    int32_t length = -5, r = -1;
    uint8_t buffer[MODPROTO_READ_MAX];
    PRead(s.handle(), buffer, &length, 0, &r);
    EXPECT_EQ(r, MODPROTO_NO_REPLY);
    EXPECT_EQ(length, 0);
}

// The slow rates need no extra listening time of their own: a window counts
// from the request's end and a begun reply is read to its end (the exchange
// tests), so the window is the clamped time-out at every rate.
TEST(ModbusOpenPort, TheReadWindowIsTheClampedTimeOutAtEveryRate) {
    PtyPeer peer;
    // COM1 is mapped to the pseudo-terminal so OpenPort(1, ...) opens it.
    ScopedComPort com1(1, peer.slavePath());
    struct Case {
        int32_t baud, timeout;
        uint32_t window;
    };
    // TMODBUS is used directly, not through a handle, so its channel's read window can be
    // inspected.
    modproto::TMODBUS modbus;
    modbus.ProtocolInit();
    // The window is the time-out clamped into 2..1000 ms, as these cases show: 0 gives 2, 2 stays
    // 2, 100 stays 100 and 5000 gives 1000, whatever the rate.
    for (const Case& c :
         {Case{300, 0, 2}, Case{600, 100, 100}, Case{1200, 100, 100}, Case{2400, 100, 100},
          Case{4800, 100, 100}, Case{9600, 100, 100}, Case{19200, 100, 100}, Case{38400, 2, 2},
          Case{57600, 100, 100}, Case{115200, 5000, 1000}}) {
        int32_t r = -1;
        // The port is opened again on each round without being closed in between.
        EXPECT_NE(modbus.OpenPort(1, c.baud, 8, 0, 1, c.timeout, &r), 0);
        EXPECT_EQ(r, MODPROTO_OK);
        EXPECT_EQ(modbus.channel()->readTimeoutMs(), c.window) << c.baud;
    }
    int32_t r = -1;
    modbus.ClosePort(0, &r);
    modbus.ProtocolDone();
}

// The analog and discrete module operations: no effect at all.
TEST(Placeholders, LeaveTheResultAndOutputsAsTheyWereAndSendNothing) {
    // Each call runs twice, with the result preset to -1 and to 0, so a result written as either
    // value would still show up; the pointer outputs keep their sentinel values too.
    LibrarySession s(2);
    const auto h = s.handle();
    const std::function<void(int32_t*)> calls[] = {
        [&](int32_t* r) {
            int16_t v[17] = {};
            uint8_t n = 0;
            TADCReadAnalog(h, 1, v, 0, 3, &n, 0, r);
        },
        [&](int32_t* r) { ADCSetIntellect(h, 1, 99, 99, 9999, 9, 9, 9, 9, 0, r); },
        [&](int32_t* r) { ADCEnableIntellect(h, 1, 1, 0, 0, r); },
        [&](int32_t* r) { ADCClearAllIntellect(h, 1, 0, r); },
        [&](int32_t* r) { ADCIntellectUstavkaEnable(h, 1, 3, 1, 0, r); },
        [&](int32_t* r) {
            uint8_t b[9] = {};
            int16_t t = 0;
            ADCGetIntellect(h, 1, &b[0], &b[1], &t, &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], 0, r);
        },
        [&](int32_t* r) { ADCChangeAddrBaud(h, 1, 2, 14400, 0, 0, r); }, // no code 2 either
        [&](int32_t* r) {
            uint8_t out[4] = {1, 2, 3, 0xFF};
            DIOSetDO(h, 1, out, 0, r);
            EXPECT_EQ(out[3], 0xFF);
        },
        [&](int32_t* r) {
            uint8_t in[4] = {9, 9, 9, 9};
            DIOReadDI(h, 1, in, 0, r);
            EXPECT_EQ(in[0], 9);
        },
        [&](int32_t* r) {
            uint8_t cfg[4] = {9, 9, 9, 9};
            DIORetDIDOCfg(h, 1, cfg, 0, r);
            EXPECT_EQ(cfg[0], 9);
        },
    };
    for (const auto& call : calls)
        for (int32_t preset : {-1, 0}) {
            int32_t r = preset;
            call(&r);
            EXPECT_EQ(r, preset);
        }
    EXPECT_EQ(s.peer().receive(40), "");
}

// The result starts at 0, so the NOT_SUPPORTED value can only be the operation's own; the empty
// read afterwards shows no request went out.
TEST(NotSupported, OperationsWithoutAModbusFormReportMinusOneAndSendNothing) {
    LibrarySession s(2);
    const auto h = s.handle();
    const std::function<void(int32_t*)> calls[] = {
        [&](int32_t* r) {
            char t[30] = {};
            ReadModuleFirmVer(h, 1, t, 0, r);
        },
        [&](int32_t* r) { HMIReplaseOneUkrChar(h, 1, 0, 0xAA, 0, r); },
        [&](int32_t* r) { HMIReplaseAllUkrChar(h, 1, nullptr, 0, r); },
        [&](int32_t* r) { SynchroniseSample(h, 0, r); },
        [&](int32_t* r) {
            uint8_t bits = 0, isNew = 0;
            HMIReadSynchroniseSample(h, 1, &bits, &isNew, 0, r);
        },
        [&](int32_t* r) { HMISetKBBufSize(h, 1, 1, 0, r); },
        [&](int32_t* r) { SetModuleSerial(h, 1, "12345678", 0, r); },
    };
    for (const auto& call : calls) {
        int32_t r = 0;
        call(&r);
        EXPECT_EQ(r, MODPROTO_NOT_SUPPORTED);
    }
    EXPECT_EQ(s.peer().receive(40), "");
}

} // namespace
