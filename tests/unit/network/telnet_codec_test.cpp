// The telnet side of an rfc2217:// line: data passes unchanged both ways
// (0xFF doubled on the wire), commands are taken out of the data whichever
// way the network splits them, option requests get the answers that keep
// both parties agreed without looping, and the RFC 2217 settings go out in
// the form the server expects and count as confirmed only once all four are
// answered.
#include <gtest/gtest.h>

#include <string>

#include "channel/telnet_codec.h"

using modproto::LineSettings;
using modproto::TelnetCodec;

namespace {

using Bytes = std::string;

Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

std::string hex(const Bytes& b) {
    std::string out;
    char digits[4];
    for (unsigned char c : b) {
        std::snprintf(digits, sizeof digits, "%02X ", c);
        out += digits;
    }
    return out;
}

// A session past its opening requests, as the network line has it once
// they are sent.
TelnetCodec openedSession() {
    TelnetCodec codec;
    codec.start(true);
    codec.sent(codec.outgoingLength());
    return codec;
}

Bytes takeOutgoing(TelnetCodec& codec) {
    Bytes out(reinterpret_cast<const char*>(codec.outgoing()), codec.outgoingLength());
    codec.sent(codec.outgoingLength());
    return out;
}

// Decodes `input` in one call, or one byte per call; returns the data.
Bytes decode(TelnetCodec& codec, const Bytes& input, bool byteByByte) {
    Bytes data;
    std::size_t step = byteByByte ? 1 : input.size();
    for (std::size_t at = 0; at < input.size(); at += step) {
        Bytes piece = input.substr(at, step);
        const std::size_t n = codec.decode(reinterpret_cast<uint8_t*>(piece.data()), piece.size());
        data += piece.substr(0, n);
    }
    return data;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int NOP = 241, BINARY = 0, ECHO = 1, SGA = 3, COMPORT = 44;

} // namespace

TEST(TelnetCodec, OpeningRequests) {
    TelnetCodec codec;
    codec.start(true);
    EXPECT_EQ(hex(takeOutgoing(codec)), hex(bytes({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL,
                                                   SGA, IAC, DO, SGA, IAC, WILL, COMPORT})));
    codec.start(false);
    EXPECT_EQ(hex(takeOutgoing(codec)),
              hex(bytes({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, WILL, SGA, IAC, DO, SGA})));
}

TEST(TelnetCodec, IncomingBytesWholeOrSplitAnywhere) {
    struct Case {
        const char* what;
        Bytes input;
        Bytes data;
        Bytes answers;
    };
    const Case cases[] = {
        {"plain data", "!01OPXDISP\r", "!01OPXDISP\r", ""},
        {"escaped 0xFF", bytes({IAC, IAC, 1, IAC, IAC}), bytes({255, 1, 255}), ""},
        {"a MODBUS reply of 0xFF bytes", bytes({1, 2, 1, IAC, IAC, IAC, IAC, IAC, IAC, IAC, IAC}),
         bytes({1, 2, 1, 255, 255, 255, 255}), ""},
        {"commands between data bytes", bytes({'A', IAC, NOP, 'B', IAC, 249, 'C'}), "ABC", ""},
        {"our requests agreed: no answer",
         bytes({IAC, DO, BINARY, IAC, WILL, BINARY, IAC, DO, COMPORT}), "", ""},
        {"echo refused", bytes({IAC, WILL, ECHO}), "", bytes({IAC, DONT, ECHO})},
        {"an unknown option refused both ways", bytes({IAC, DO, 24, IAC, WILL, 31}), "",
         bytes({IAC, WONT, 24, IAC, DONT, 31})},
        {"the server may not send port control", bytes({IAC, WILL, COMPORT}), "",
         bytes({IAC, DONT, COMPORT})},
        {"a notification with an escaped 0xFF inside, then data",
         bytes({IAC, SB, COMPORT, 107, IAC, IAC, IAC, SE, 'x'}), "x", ""},
        {"a subnegotiation longer than kept",
         Bytes(1, char(IAC)) + char(SB) + char(COMPORT) + Bytes(40, 'z') + char(IAC) + char(SE) +
             "ok",
         "ok", ""},
        // ser2net 4's greeting on a telnet(rfc2217) port, answered by the
        // opening requests except for ECHO.
        {"ser2net's greeting",
         bytes({IAC,  WILL, SGA, IAC,    DO,      SGA,  IAC,    WILL, ECHO, IAC,     DONT,
                ECHO, IAC,  DO,  BINARY, IAC,     WILL, BINARY, IAC,  DO,   COMPORT, IAC,
                DO,   SGA,  IAC, SB,     COMPORT, 107,  0,      IAC,  SE}),
         "", bytes({IAC, DONT, ECHO})},
    };
    for (const Case& c : cases) {
        for (bool byteByByte : {false, true}) {
            TelnetCodec codec = openedSession();
            EXPECT_EQ(hex(decode(codec, c.input, byteByByte)), hex(c.data))
                << c.what << (byteByByte ? ", byte by byte" : "");
            EXPECT_EQ(hex(takeOutgoing(codec)), hex(c.answers))
                << c.what << (byteByByte ? ", byte by byte" : "");
        }
    }
}

TEST(TelnetCodec, NegotiationStates) {
    TelnetCodec codec = openedSession();
    EXPECT_FALSE(codec.comPortAgreed());
    decode(codec, bytes({IAC, DO, COMPORT}), false);
    EXPECT_TRUE(codec.comPortAgreed());
    EXPECT_FALSE(codec.comPortRefused());
    // Agreed, then switched off by the server: acknowledged once.
    decode(codec, bytes({IAC, DO, BINARY, IAC, DONT, BINARY, IAC, DONT, BINARY}), false);
    EXPECT_EQ(hex(takeOutgoing(codec)), hex(bytes({IAC, WONT, BINARY})));

    TelnetCodec refused = openedSession();
    decode(refused, bytes({IAC, DONT, COMPORT}), false);
    EXPECT_TRUE(refused.comPortRefused());
    EXPECT_FALSE(refused.comPortAgreed());
    EXPECT_EQ(takeOutgoing(refused), "") << "a refusal of our request is not answered";

    // A plain telnet session never offers port control, and takes no
    // server's word for it.
    TelnetCodec plain;
    plain.start(false);
    plain.sent(plain.outgoingLength());
    decode(plain, bytes({IAC, DO, COMPORT}), false);
    EXPECT_EQ(hex(takeOutgoing(plain)), hex(bytes({IAC, WONT, COMPORT})));
    EXPECT_FALSE(plain.comPortAgreed());
}

TEST(TelnetCodec, OutgoingDataDoublesEvery0xFF) {
    struct Case {
        Bytes data;
        Bytes wire;
    };
    const Case cases[] = {
        {"$01M\r", "$01M\r"},
        {bytes({1, 6, 0, 0x91, 255, 255, 0xD8, 0x99}),
         bytes({1, 6, 0, 0x91, 255, 255, 255, 255, 0xD8, 0x99})},
        {Bytes(8, char(255)), Bytes(16, char(255))},
    };
    for (const Case& c : cases) {
        TelnetCodec codec = openedSession();
        EXPECT_EQ(codec.queueData(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()),
                  c.data.size());
        EXPECT_EQ(hex(takeOutgoing(codec)), hex(c.wire));
    }
}

TEST(TelnetCodec, AFullQueueNeverSplitsAnEscapedPair) {
    TelnetCodec codec = openedSession();
    const Bytes filler(TelnetCodec::kOutgoingMax - 1, 'a');
    ASSERT_EQ(codec.queueData(reinterpret_cast<const uint8_t*>(filler.data()), filler.size()),
              filler.size());
    const uint8_t both[] = {255, 'b'};
    EXPECT_EQ(codec.queueData(both, 2), 0u) << "one byte of room: the pair waits whole";
    codec.sent(1);
    EXPECT_EQ(codec.queueData(both, 2), 1u);
    EXPECT_EQ(codec.outgoingLength(), TelnetCodec::kOutgoingMax);
    EXPECT_EQ(codec.outgoing()[TelnetCodec::kOutgoingMax - 2], 255);
    EXPECT_EQ(codec.outgoing()[TelnetCodec::kOutgoingMax - 1], 255);
}

TEST(TelnetCodec, PortSettingsOnTheWire) {
    const auto command = [](int code, Bytes value) {
        return bytes({IAC, SB, COMPORT, code}) + value + bytes({IAC, SE});
    };
    const Bytes controls =
        command(5, bytes({1})) + command(5, bytes({9})) + command(5, bytes({12}));
    struct Case {
        LineSettings settings;
        Bytes wire;
    };
    const Case cases[] = {
        {{9600, 8, 0, 0},
         command(1, bytes({0, 0, 0x25, 0x80})) + command(2, bytes({8})) + command(3, bytes({1})) +
             command(4, bytes({1})) + controls},
        // Odd parity, one and a half stop bits; even, two; mark; space.
        {{115200, 7, 1, 1},
         command(1, bytes({0, 1, 0xC2, 0})) + command(2, bytes({7})) + command(3, bytes({2})) +
             command(4, bytes({3})) + controls},
        {{300, 8, 2, 2},
         command(1, bytes({0, 0, 1, 0x2C})) + command(2, bytes({8})) + command(3, bytes({3})) +
             command(4, bytes({2})) + controls},
        {{1200, 8, 3, 0},
         command(1, bytes({0, 0, 4, 0xB0})) + command(2, bytes({8})) + command(3, bytes({4})) +
             command(4, bytes({1})) + controls},
        {{1200, 8, 4, 0},
         command(1, bytes({0, 0, 4, 0xB0})) + command(2, bytes({8})) + command(3, bytes({5})) +
             command(4, bytes({1})) + controls},
        // A value byte of 0xFF is doubled inside the command too.
        {{0x0000FFFF, 8, 0, 0},
         command(1, bytes({0, 0, 255, 255, 255, 255})) + command(2, bytes({8})) +
             command(3, bytes({1})) + command(4, bytes({1})) + controls},
    };
    for (const Case& c : cases) {
        TelnetCodec codec = openedSession();
        ASSERT_TRUE(codec.queuePortSettings(c.settings));
        EXPECT_EQ(hex(takeOutgoing(codec)), hex(c.wire)) << c.settings.baud;
    }
}

TEST(TelnetCodec, SettingsConfirmedOnlyWhenAllFourAreAnswered) {
    TelnetCodec codec = openedSession();
    codec.queuePortSettings({19200, 8, 0, 0});
    codec.sent(codec.outgoingLength());
    // The server's answers as ser2net sends them (19200 = 00 00 4B 00).
    const Bytes answers[] = {bytes({IAC, SB, COMPORT, 101, 0, 0, 0x4B, 0, IAC, SE}),
                             bytes({IAC, SB, COMPORT, 102, 8, IAC, SE}),
                             bytes({IAC, SB, COMPORT, 103, 1, IAC, SE}),
                             bytes({IAC, SB, COMPORT, 105, 1, IAC, SE}), // a control answer
                             bytes({IAC, SB, COMPORT, 104, 1, IAC, SE})};
    for (const Bytes& answer : answers) {
        EXPECT_FALSE(codec.portSettingsConfirmed());
        decode(codec, answer, true);
    }
    EXPECT_TRUE(codec.portSettingsConfirmed());
    EXPECT_EQ(codec.confirmedBaud(), 19200);
    // New settings wait for new answers.
    codec.queuePortSettings({9600, 8, 0, 0});
    EXPECT_FALSE(codec.portSettingsConfirmed());
    EXPECT_EQ(codec.confirmedBaud(), 0);
}
