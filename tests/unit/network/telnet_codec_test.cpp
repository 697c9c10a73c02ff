// SPDX-License-Identifier: GPL-3.0-or-later
// The telnet side of an rfc2217:// line: data passes unchanged both ways
// (0xFF doubled on the wire), commands are taken out of the data whichever
// way the network splits them, option requests get the answers that keep
// both parties agreed without looping, and the RFC 2217 settings go out in
// the form the server expects and are taken only once all four are answered
// with the values asked.
#include <gtest/gtest.h>

#include <string>

#include "channel/telnet_codec.h"

using modproto::LineSettings;
using modproto::TelnetCodec;
using Verdict = modproto::ComPortSettings::Verdict;

namespace {

using Bytes = std::string;

// Each int is narrowed to a char, so byte values up to 255 can be written as plain numbers.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Each byte is printed as "%02X " so that a mismatch shows readable hex. The 4-char buffer holds
// two digits, a space and the terminator.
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
    // start(true) queues the opening requests, port control included. Marking them all sent leaves
    // the queue empty, so later reads show only the codec's answers.
    TelnetCodec codec;
    codec.start(true);
    codec.sent(codec.outgoingLength());
    return codec;
}

// Copies out everything queued and then marks it all sent, which leaves the queue empty.
Bytes takeOutgoing(TelnetCodec& codec) {
    Bytes out(reinterpret_cast<const char*>(codec.outgoing()), codec.outgoingLength());
    codec.sent(codec.outgoingLength());
    return out;
}

// Decodes `input` in one call, or one byte per call; returns the data.
Bytes decode(TelnetCodec& codec, const Bytes& input, bool byteByByte) {
    // codec.decode rewrites the piece in place and returns how many data bytes remain at its front
    // once the telnet commands are taken out. Feeding one byte per call checks that state carries
    // across any split. Empty input makes no call at all.
    Bytes data;
    std::size_t step = byteByByte ? 1 : input.size();
    for (std::size_t at = 0; at < input.size(); at += step) {
        Bytes piece = input.substr(at, step);
        const std::size_t n = codec.decode(reinterpret_cast<uint8_t*>(piece.data()), piece.size());
        data += piece.substr(0, n);
    }
    return data;
}

// Telnet command codes and option numbers. 44 is the RFC 2217 com-port-control option.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int NOP = 241, BINARY = 0, ECHO = 1, SGA = 3, COMPORT = 44;

} // namespace

// With port control enabled, the opening requests are WILL and DO for BINARY and SGA, then WILL
// COMPORT. Without it, the last request is left out.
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
    // Every case runs on a freshly opened session, first whole and then one byte per call. The
    // answers it queues are compared as well as the data.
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
    // Port control counts as agreed only once the server sends DO COMPORT.
    decode(codec, bytes({IAC, DO, COMPORT}), false);
    EXPECT_TRUE(codec.comPortAgreed());
    EXPECT_FALSE(codec.comPortRefused());
    // Agreed, then switched off by the server: acknowledged once.
    decode(codec, bytes({IAC, DO, BINARY, IAC, DONT, BINARY, IAC, DONT, BINARY}), false);
    // DO BINARY matches what was offered and gets no reply. Only the first DONT changes state and
    // is answered with WONT, so the repeated DONT is not echoed back.
    EXPECT_EQ(hex(takeOutgoing(codec)), hex(bytes({IAC, WONT, BINARY})));

    // Either DONT or WONT COMPORT marks port control as refused, and neither gets an answer.
    TelnetCodec refused = openedSession();
    decode(refused, bytes({IAC, DONT, COMPORT}), false);
    EXPECT_TRUE(refused.comPortRefused());
    EXPECT_FALSE(refused.comPortAgreed());
    EXPECT_EQ(takeOutgoing(refused), "") << "a refusal of our request is not answered";
    TelnetCodec refusedWrongWayRound = openedSession();
    decode(refusedWrongWayRound, bytes({IAC, WONT, COMPORT}), false);
    EXPECT_TRUE(refusedWrongWayRound.comPortRefused());
    EXPECT_EQ(takeOutgoing(refusedWrongWayRound), "");

    // A plain telnet session never offers port control, and takes no
    // server's word for it.
    TelnetCodec plain;
    plain.start(false);
    plain.sent(plain.outgoingLength());
    // A session started without port control answers DO COMPORT with WONT and never counts it as
    // agreed.
    decode(plain, bytes({IAC, DO, COMPORT}), false);
    EXPECT_EQ(hex(takeOutgoing(plain)), hex(bytes({IAC, WONT, COMPORT})));
    EXPECT_FALSE(plain.comPortAgreed());
}

// queueData returns how many data bytes it took, not how many wire bytes it queued. Each 0xFF goes
// out as two bytes.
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
    // The filler leaves one byte of room, and 0xFF needs two once doubled, so nothing is queued.
    const Bytes filler(TelnetCodec::kOutgoingMax - 1, 'a');
    ASSERT_EQ(codec.queueData(reinterpret_cast<const uint8_t*>(filler.data()), filler.size()),
              filler.size());
    const uint8_t both[] = {255, 'b'};
    EXPECT_EQ(codec.queueData(both, 2), 0u) << "one byte of room: the pair waits whole";
    // Freeing one byte leaves two bytes of room. The doubled 0xFF fills the queue exactly, and 'b'
    // waits, so the call returns 1.
    codec.sent(1);
    EXPECT_EQ(codec.queueData(both, 2), 1u);
    EXPECT_EQ(codec.outgoingLength(), TelnetCodec::kOutgoingMax);
    EXPECT_EQ(codec.outgoing()[TelnetCodec::kOutgoingMax - 2], 255);
    EXPECT_EQ(codec.outgoing()[TelnetCodec::kOutgoingMax - 1], 255);
}

TEST(TelnetCodec, PortSettingsOnTheWire) {
    // Wraps a setting value as IAC SB COMPORT code value IAC SE.
    const auto command = [](int code, Bytes value) {
        return bytes({IAC, SB, COMPORT, code}) + value + bytes({IAC, SE});
    };
    // After the four line settings, three SET-CONTROL commands follow with values 1, 9 and 12: no
    // flow control, DTR on and RTS on in RFC 2217.
    const Bytes controls =
        command(5, bytes({1})) + command(5, bytes({9})) + command(5, bytes({12}));
    struct Case {
        LineSettings settings;
        Bytes wire;
    };
    // LineSettings is {baud, data bits, parity, stop}. The rate goes out as four big-endian bytes,
    // so 9600 = 0x2580 becomes 00 00 25 80. Parity 0..4 goes out as codes 1..5, and stop 0, 1, 2
    // go out as 1, 3, 2.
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

// What the server answers to setting command `code` - 100: the value it
// now uses, as ser2net sends it (19200 = 00 00 4B 00).
Bytes answer(int code, const Bytes& value) {
    return bytes({IAC, SB, COMPORT, code}) + value + bytes({IAC, SE});
}

// 9600 as the four big-endian rate bytes.
const Bytes k9600Rate = bytes({0, 0, 0x25, 0x80});

// Queues the settings and marks them sent, so the codec is waiting for the server's answers.
TelnetCodec askedFor(const LineSettings& settings) {
    TelnetCodec codec = openedSession();
    codec.queuePortSettings(settings);
    codec.sent(codec.outgoingLength());
    return codec;
}

// describeFailure writes the reason into the buffer. 160 bytes is enough for every reason checked
// here.
std::string reason(const TelnetCodec& codec) {
    char text[160];
    codec.portSettings().describeFailure(text, sizeof text);
    return text;
}

TEST(TelnetCodec, SettingsTakenOnceAllFourAnswerWithTheValuesAsked) {
    TelnetCodec codec = askedFor({19200, 8, 0, 0});
    // The answer to 105 is a control answer, not one of the four settings, so the verdict stays
    // Pending until 104 completes the set.
    const Bytes answers[] = {answer(101, bytes({0, 0, 0x4B, 0})), answer(102, bytes({8})),
                             answer(103, bytes({1})), answer(105, bytes({1})), // a control answer
                             answer(104, bytes({1}))};
    for (const Bytes& a : answers) {
        EXPECT_EQ(codec.portSettings().verdict(), Verdict::Pending);
        decode(codec, a, true);
    }
    EXPECT_EQ(codec.portSettings().verdict(), Verdict::Confirmed);
    // New settings wait for new answers.
    codec.queuePortSettings({9600, 8, 0, 0});
    EXPECT_EQ(codec.portSettings().verdict(), Verdict::Pending);

    // A value byte of 0xFF comes doubled, as the request sent it.
    TelnetCodec escaped = askedFor({0x0000FFFF, 7, 2, 2});
    decode(escaped,
           answer(101, bytes({0, 0, 255, 255, 255, 255})) + answer(102, bytes({7})) +
               answer(103, bytes({3})) + answer(104, bytes({2})),
           false);
    EXPECT_EQ(escaped.portSettings().verdict(), Verdict::Confirmed);
}

TEST(TelnetCodec, AnAnswerWithAnotherValueOrNoneRejectsTheSettings) {
    // Answers for data size, parity and stop with the values asked, so each case below fails on
    // the answer it changes.
    const Bytes rest = answer(102, bytes({8})) + answer(103, bytes({1})) + answer(104, bytes({1}));
    struct Case {
        const char* what;
        LineSettings settings;
        Bytes answers;
        const char* reason;
    };
    // Each reason names the setting that went wrong. 00 00 01 2C is 300, and a parity code outside
    // 1..5 is reported by its number.
    const Case cases[] = {
        {"another rate",
         {9600, 8, 0, 0},
         answer(101, bytes({0, 0, 1, 0x2C})) + rest,
         "the server set 300 bit/s"},
        {"another data size",
         {9600, 8, 0, 0},
         answer(101, k9600Rate) + answer(102, bytes({5})) + answer(103, bytes({1})) +
             answer(104, bytes({1})),
         "the server set 5 data bits"},
        {"another parity",
         {9600, 8, 0, 0},
         answer(101, k9600Rate) + answer(102, bytes({8})) + answer(103, bytes({5})) +
             answer(104, bytes({1})),
         "the server set space parity"},
        {"a parity code RFC 2217 does not know",
         {9600, 8, 1, 1},
         answer(101, k9600Rate) + answer(102, bytes({8})) + answer(103, bytes({9})),
         "the server set parity code 9"},
        {"another stop size",
         {9600, 8, 0, 0},
         answer(101, k9600Rate) + answer(102, bytes({8})) + answer(103, bytes({1})) +
             answer(104, bytes({2})),
         "the server set 2 stop bits"},
        {"one and a half for two",
         {9600, 8, 2, 2},
         answer(101, k9600Rate) + answer(102, bytes({8})) + answer(103, bytes({3})) +
             answer(104, bytes({3})),
         "the server set 1.5 stop bits"},
        {"answers without values",
         {9600, 8, 0, 0},
         answer(101, "") + answer(102, "") + answer(103, "") + answer(104, ""),
         "the server confirmed the rate without a value"},
        {"a rate of two bytes",
         {9600, 8, 0, 0},
         answer(101, bytes({0x25, 0x80})) + rest,
         "the server confirmed the rate with a 2-byte value"},
        {"an answer longer than the codec keeps",
         {9600, 8, 0, 0},
         answer(101, k9600Rate) + answer(102, Bytes(20, char(8))) + rest,
         "the server confirmed the data size with a 20-byte value"},
        {"the right value after a wrong one",
         {9600, 8, 0, 0},
         answer(101, bytes({0, 0, 1, 0x2C})) + answer(101, k9600Rate) + rest,
         "the server set 300 bit/s"},
        {"a wrong value after the right one",
         {9600, 8, 0, 0},
         answer(101, k9600Rate) + answer(102, bytes({8})) + answer(101, bytes({0, 0, 0x4B, 0})) +
             answer(103, bytes({1})) + answer(104, bytes({1})),
         "the server set 19200 bit/s"},
    };
    // A rejection sticks. A right value after a wrong one does not undo it, and a wrong value
    // after a right one rejects the settings. Both hold whether the bytes come whole or one per
    // call.
    for (const Case& c : cases) {
        for (bool byteByByte : {false, true}) {
            TelnetCodec codec = askedFor(c.settings);
            decode(codec, c.answers, byteByByte);
            EXPECT_EQ(codec.portSettings().verdict(), Verdict::Rejected) << c.what;
            EXPECT_EQ(reason(codec), c.reason) << c.what;
        }
    }
}

TEST(TelnetCodec, OnlyAnswersToTheSettingsAskedCount) {
    const Bytes sound = answer(101, k9600Rate) + answer(102, bytes({8})) + answer(103, bytes({1})) +
                        answer(104, bytes({1}));
    // Answers that arrive before the settings are queued do not count, so the reason names the
    // rate.
    TelnetCodec early = openedSession();
    decode(early, sound, false);
    early.queuePortSettings({9600, 8, 0, 0});
    EXPECT_EQ(early.portSettings().verdict(), Verdict::Pending) << "answered before being asked";
    EXPECT_EQ(reason(early), "the server did not confirm the rate");

    // With rate and data size answered, the reason names the parity, the next setting still
    // unanswered.
    TelnetCodec half = askedFor({9600, 8, 0, 0});
    decode(half, answer(101, k9600Rate) + answer(102, bytes({8})), false);
    EXPECT_EQ(half.portSettings().verdict(), Verdict::Pending);
    EXPECT_EQ(reason(half), "the server did not confirm the parity");

    // A plain telnet session asks nothing and takes no answer.
    TelnetCodec plain;
    plain.start(false);
    decode(plain, sound, false);
    EXPECT_EQ(plain.portSettings().verdict(), Verdict::Pending);
}

// A subnegotiation whose IAC SE never comes (a server's unescaped 0xFF
// followed by 0xFA is one) is given up: the data after it gets through, and
// what it held is no answer.
TEST(TelnetCodec, ASubnegotiationThatNeverEndsGivesTheStreamBack) {
    for (bool byteByByte : {false, true}) {
        TelnetCodec codec = askedFor({9600, 8, 0, 0});
        // The first 8 bytes are IAC SB COMPORT 101 and the four rate bytes, with no IAC SE. The
        // 300 'z' bytes follow inside the unfinished subnegotiation.
        const Bytes input = answer(101, k9600Rate).substr(0, 8) + Bytes(300, 'z') + "!01OPXDISP\r";
        const Bytes data = decode(codec, input, byteByByte);
        ASSERT_GE(data.size(), 11u);
        EXPECT_EQ(data.substr(data.size() - 11), "!01OPXDISP\r");
        // Fewer than 311 data bytes come out, so at least the start of the subnegotiation was
        // dropped. The truncated rate answer never counts.
        EXPECT_LT(data.size(), 300u + 11u) << "the subnegotiation's first bytes are not data";
        EXPECT_EQ(codec.portSettings().verdict(), Verdict::Pending);
    }
}
