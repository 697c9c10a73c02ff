// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's framing core on byte streams as a line carries them: both
// protocols framed the same whether the bytes come one by one, in two
// chunks cut anywhere, or in a USB adapter's random bursts (whose pauses
// are no silences on the line); back-to-back frames; noise and cut frames
// between sound ones given out as unframed with the next frame found;
// replies paired and timed, unanswered requests told; the protocol
// recognised from the first frames; the per-module summary.
#include "listen_stream.h"

#include <buslisten/frame_core.h>
#include <buslisten/line_timing.h>
#include <buslisten/listen_summary.h>
#include <buslisten/modbus_crc.h>
#include <gtest/gtest.h>

using namespace buslisten;
using namespace listentest;

namespace {

FramingOptions optionsFor(std::optional<Protocol> protocol, int32_t baud = 9600,
                          bool measureGaps = true) {
    FramingOptions options;
    options.protocol = protocol;
    options.baud = baud;
    options.measureGaps = measureGaps;
    return options;
}

// An expected frame, described as describe() describes a heard one.
struct Expected {
    FrameRole role;
    std::string bytes;
    std::optional<int> address;
    int function = -1;
    std::string command;
    CheckVerdict check = CheckVerdict::Absent;
    uint64_t answers = 0;
    bool broadcast = false;
};

std::vector<std::string> describeExpected(const std::vector<Expected>& frames) {
    std::vector<std::string> all;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        HeardFrame frame;
        frame.role = frames[i].role;
        frame.bytes = frames[i].bytes;
        frame.address = frames[i].address;
        frame.function = frames[i].function;
        frame.command = frames[i].command;
        frame.check = frames[i].check;
        frame.requestNumber = frames[i].answers;
        frame.broadcast = frames[i].broadcast;
        all.push_back("#" + std::to_string(i + 1) + " " + describe(frame));
    }
    return all;
}

std::vector<uint64_t> unansweredNumbers(const Heard& heard) {
    std::vector<uint64_t> numbers;
    for (const UnansweredRequest& request : heard.unanswered)
        numbers.push_back(request.number);
    return numbers;
}

// A MODBUS conversation: the panel's functions and the public ones a bus
// also carries, an exception, a broadcast, a module that does not answer,
// and a function the length table does not know.
struct ModbusConversation {
    Stream stream{9600};
    std::vector<Expected> frames;
    std::vector<uint64_t> unanswered;

    void exchange(const std::string& request, const std::string& reply) {
        const auto address = static_cast<uint8_t>(request[0]);
        const auto function = static_cast<uint8_t>(request[1]);
        stream.then(request);
        frames.push_back({FrameRole::Request, request, address, function, "", CheckVerdict::Right});
        const uint64_t requestNumber = frames.size();
        if (reply.empty()) return;
        stream.then(reply);
        frames.push_back({FrameRole::Reply, reply, address, static_cast<uint8_t>(reply[1]), "",
                          CheckVerdict::Right, requestNumber});
    }

    // `unknownFunction`: with an exchange of a function the length table
    // does not know (its end is sure only at a silence or a known frame).
    explicit ModbusConversation(bool unknownFunction = true) {
        exchange(rtu({1, 3, 0, 0, 0, 2}), rtu({1, 3, 4, 0, 0x0A, 0, 0x0B}));
        exchange(rtu({1, 6, 0, 0x91, 0x03, 0xE8}), rtu({1, 6, 0, 0x91, 0x03, 0xE8}));
        exchange(rtu({2, 1, 0, 0, 0, 8}), rtu({2, 1, 1, 0x55}));
        exchange(rtu({1, 0x10, 0, 0, 0, 2, 4, 0, 1, 0, 2}), rtu({1, 0x10, 0, 0, 0, 2}));
        exchange(rtu({1, 0x11}), rtu({1, 0x11, 3, 'A', 'B', 0xFF}));
        exchange(rtu({1, 4, 0, 0x50, 0, 1}), rtu({1, 0x84, 2}));
        const std::string broadcast = rtu({0, 6, 0, 0x0C, 0, 1});
        stream.then(broadcast);
        frames.push_back(
            {FrameRole::Request, broadcast, std::nullopt, 6, "", CheckVerdict::Right, 0, true});
        exchange(rtu({5, 3, 0, 0, 0, 1}), "");
        unanswered.push_back(frames.size());
        exchange(rtu({1, 0x0D, 0xFF, 0}), rtu({1, 0x0D, 0xFF, 0, 0, 1}));
        if (unknownFunction)
            exchange(rtu({1, 0x2B, 0x0E, 1, 0}), rtu({1, 0x2B, 0x0E, 1, 1, 0, 0, 0}));
        exchange(rtu({1, 8, 0, 0, 0xA5, 0x37}), rtu({1, 8, 0, 0, 0xA5, 0x37}));
    }
};

// A DCON conversation: modules with and without checksums, a data reply,
// a broadcast, a module that does not answer, a name write whose data
// holds zero bytes.
struct DconConversation {
    Stream stream{9600};
    std::vector<Expected> frames;
    std::vector<uint64_t> unanswered;

    void request(const std::string& line, std::optional<int> address, const std::string& command,
                 CheckVerdict check = CheckVerdict::Absent) {
        stream.then(line);
        frames.push_back({FrameRole::Request, line, address, -1, command, check, 0, !address});
    }
    void reply(const std::string& line, int address, CheckVerdict check = CheckVerdict::Absent) {
        stream.then(line);
        frames.push_back(
            {FrameRole::Reply, line, address, -1, line.substr(0, 1), check, frames.size()});
    }

    DconConversation() {
        request(dcon("$01M"), 1, "$M");
        reply(dcon("!01OPXDISP"), 1);
        request(dcon("$02M", true), 2, "$M", CheckVerdict::Right);
        reply(dcon("!02QLEX-ADC", true), 2, CheckVerdict::Right);
        request(dcon("#02", true), 2, "#", CheckVerdict::Right);
        reply(dcon(">+01.000+02.500", true), 2, CheckVerdict::Right);
        request(dcon("~**"), std::nullopt, "~");
        request(dcon("$03M"), 3, "$M");
        unanswered.push_back(frames.size());
        request(dcon("@01"), 1, "@");
        reply(dcon(">0F00"), 1);
        request(dcon("$01O" + std::string("NAME\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20)), 1, "$O");
        reply(dcon("!01"), 1);
    }
};

template <typename Conversation> void expectFramedAlike(Protocol protocol) {
    const Conversation c;
    const auto expected = describeExpected(c.frames);
    const FramingOptions options = optionsFor(protocol);
    const Heard bytewise = feedBytewise(c.stream, options);
    EXPECT_EQ(describeAll(bytewise), expected);
    EXPECT_EQ(unansweredNumbers(bytewise), c.unanswered);
    // Back to back in one chunk, and cut into two anywhere.
    for (std::size_t at = 0; at < c.stream.bytes().size(); ++at) {
        const Heard split = feedSplitAt(c.stream, at, options);
        ASSERT_EQ(describeAll(split), expected) << "cut at byte " << at;
        ASSERT_EQ(unansweredNumbers(split), c.unanswered) << "cut at byte " << at;
    }
    std::mt19937 random(7);
    for (int run = 0; run < 200; ++run) {
        const Heard bursts = feedInBursts(c.stream, random, options);
        ASSERT_EQ(describeAll(bursts), expected) << "run " << run;
        ASSERT_EQ(unansweredNumbers(bursts), c.unanswered) << "run " << run;
    }
}

} // namespace

TEST(ModbusCrc, KnownFrame) {
    // Read holding registers 0..9 of module 1, as the MODBUS guide shows it.
    EXPECT_EQ(modbusCrc(std::string("\x01\x03\x00\x00\x00\x0A", 6)), 0xCDC5);
    EXPECT_TRUE(modbusCrcChecksOut(std::string("\x01\x03\x00\x00\x00\x0A\xC5\xCD", 8)));
    EXPECT_FALSE(modbusCrcChecksOut(std::string("\x01\x03\x00\x00\x00\x0A\xCD\xC5", 8)));
}

TEST(FrameCore, ModbusFramesWhateverChunksTheyArriveIn) {
    expectFramedAlike<ModbusConversation>(Protocol::Modbus);
}

TEST(FrameCore, DconFramesWhateverChunksTheyArriveIn) {
    expectFramedAlike<DconConversation>(Protocol::Dcon);
}

// Bytes that form no frame between sound frames, fed one by one at the
// line's pace (pauses as given) and in bursts.
TEST(FrameCore, NoiseAndCutFramesAreUnframedAndTheNextFrameIsFound) {
    const std::string request = rtu({1, 3, 0, 0, 0, 2});
    const std::string reply = rtu({1, 3, 4, 0, 0x0A, 0, 0x0B});
    std::string badReply = reply;
    badReply.back() = static_cast<char>(badReply.back() ^ 0x40);
    const std::string next = rtu({2, 4, 0, 0, 0, 1});
    const std::string write = rtu({1, 6, 0, 0x91, 3, 0xE8});
    std::string badEcho = write;
    badEcho[5] = static_cast<char>(0xE9);
    using R = FrameRole;
    const auto modbusRequest = [](const std::string& bytes, uint64_t = 0) {
        return Expected{R::Request,
                        bytes,
                        static_cast<uint8_t>(bytes[0]),
                        static_cast<uint8_t>(bytes[1]),
                        "",
                        CheckVerdict::Right};
    };
    const auto modbusReply = [](const std::string& bytes, uint64_t answers,
                                CheckVerdict check = CheckVerdict::Right) {
        return Expected{
            R::Reply, bytes,  static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]), "",
            check,    answers};
    };
    const auto unframed = [](const std::string& bytes) {
        return Expected{R::Unframed, bytes, std::nullopt, -1, "", CheckVerdict::Absent};
    };
    const auto dconFrame = [](R role, const std::string& line, int address, std::string command,
                              CheckVerdict check = CheckVerdict::Absent, uint64_t answers = 0) {
        return Expected{role, line, address, -1, command, check, answers};
    };
    struct Piece {
        std::string bytes;
        int64_t pauseUs;
    };
    struct Case {
        const char* name;
        Protocol protocol;
        std::vector<Piece> pieces;
        std::vector<Expected> frames;
        // Only the silence tells the cut: bursts hide it.
        bool needsTheSilence = false;
    } cases[] = {
        {"line noise before a request",
         Protocol::Modbus,
         {{std::string("\xFF\xFF\x00", 3), 0}, {request, 5000}, {reply, 2000}},
         {unframed(std::string("\xFF\xFF\x00", 3)), modbusRequest(request), modbusReply(reply, 2)}},
        {"a request cut short, then sent again",
         Protocol::Modbus,
         {{request.substr(0, 5), 0}, {request, 2000}, {reply, 2000}},
         {unframed(request.substr(0, 5)), modbusRequest(request), modbusReply(reply, 2)}},
        {"a reply with a wrong CRC",
         Protocol::Modbus,
         {{request, 0}, {badReply, 2000}, {next, 2000}},
         {modbusRequest(request), modbusReply(badReply, 1, CheckVerdict::Wrong),
          modbusRequest(next)}},
        {"a write's echo with a wrong CRC, then the line falls silent",
         Protocol::Modbus,
         {{write, 0}, {badEcho, 2000}},
         {modbusRequest(write), modbusReply(badEcho, 1, CheckVerdict::Wrong)}},
        {"a collision's bytes that look like a long frame",
         Protocol::Modbus,
         {{request, 0}, {reply, 2000}, {"\x01\x03\x7F\x12", 2000}, {next, 5000}},
         {modbusRequest(request), modbusReply(reply, 1), unframed("\x01\x03\x7F\x12"),
          modbusRequest(next)}},
        {"noise before a DCON request",
         Protocol::Dcon,
         {{std::string("\x00\xFF\x0D", 3), 0}, {dcon("$01M"), 5000}, {dcon("!01OPXDISP"), 2000}},
         {unframed(std::string("\x00\xFF\x0D", 3)), dconFrame(R::Request, dcon("$01M"), 1, "$M"),
          dconFrame(R::Reply, dcon("!01OPXDISP"), 1, "!", CheckVerdict::Absent, 2)}},
        {"a DCON request cut short before a silence",
         Protocol::Dcon,
         {{"$01", 0}, {dcon("$01M"), 10000}, {dcon("!01OPXDISP"), 2000}},
         {unframed("$01"), dconFrame(R::Request, dcon("$01M"), 1, "$M"),
          dconFrame(R::Reply, dcon("!01OPXDISP"), 1, "!", CheckVerdict::Absent, 2)},
         true},
        {"a cut request to a module that uses checksums, no silence after it",
         Protocol::Dcon,
         {{dcon("$02M", true), 0},
          {dcon("!02QLEX-ADC", true), 2000},
          {"$02", 2000},
          {dcon("$02M", true), 0}},
         {dconFrame(R::Request, dcon("$02M", true), 2, "$M", CheckVerdict::Right),
          dconFrame(R::Reply, dcon("!02QLEX-ADC", true), 2, "!", CheckVerdict::Right, 1),
          unframed("$02"),
          dconFrame(R::Request, dcon("$02M", true), 2, "$M", CheckVerdict::Right)}},
        {"a DCON reply cut short before the next request",
         Protocol::Dcon,
         {{dcon("$01M"), 0}, {"!01OPX", 2000}, {dcon("$01M"), 0}, {dcon("!01OPXDISP"), 2000}},
         {dconFrame(R::Request, dcon("$01M"), 1, "$M"), unframed("!01OPX"),
          dconFrame(R::Request, dcon("$01M"), 1, "$M"),
          dconFrame(R::Reply, dcon("!01OPXDISP"), 1, "!", CheckVerdict::Absent, 3)}},
    };
    for (const Case& c : cases) {
        Stream stream(9600);
        for (const Piece& piece : c.pieces)
            stream.add(piece.bytes, piece.pauseUs);
        const auto expected = describeExpected(c.frames);
        const FramingOptions options = optionsFor(c.protocol);
        EXPECT_EQ(describeAll(feedBytewise(stream, options)), expected) << c.name;
        if (c.needsTheSilence) continue;
        std::mt19937 random(11);
        for (int run = 0; run < 50; ++run)
            ASSERT_EQ(describeAll(feedInBursts(stream, random, options)), expected)
                << c.name << ", run " << run;
    }
}

// Random noise between the frames of a conversation: every byte is given
// out once, in order, and the sound frames are exactly the conversation's.
void expectNothingLostNothingInvented(const std::vector<Expected>& frames, Protocol protocol,
                                      std::string_view noiseAlphabet) {
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> noiseLength(1, 12);
    for (int run = 0; run < 200; ++run) {
        Stream stream(9600);
        std::vector<std::string> sound;
        for (const Expected& frame : frames) {
            if (random() % 3 == 0) {
                std::string noise;
                for (std::size_t n = noiseLength(random); n > 0; --n)
                    noise += noiseAlphabet.empty() ? static_cast<char>(random())
                                                   : noiseAlphabet[random() % noiseAlphabet.size()];
                stream.add(noise, random() % 2 ? 0 : 5000);
            }
            stream.then(frame.bytes);
            sound.push_back(frame.bytes);
        }
        for (const bool bursts : {false, true}) {
            const Heard heard = bursts ? feedInBursts(stream, random, optionsFor(protocol))
                                       : feedBytewise(stream, optionsFor(protocol));
            std::string all;
            std::vector<std::string> heardSound;
            for (const HeardFrame& frame : heard.frames) {
                all += frame.bytes;
                if (frame.role != FrameRole::Unframed && frame.check != CheckVerdict::Wrong)
                    heardSound.push_back(frame.bytes);
            }
            ASSERT_EQ(all, stream.bytes()) << "run " << run;
            ASSERT_EQ(heardSound, sound) << "run " << run;
        }
    }
}

TEST(FrameCore, NothingLostNothingInventedAmidRandomNoise) {
    // Noise right after a frame of unknown layout leaves its end unsure.
    expectNothingLostNothingInvented(ModbusConversation(false).frames, Protocol::Modbus, "");
    // DCON noise without lead characters: with them, noise makes frames.
    std::string alphabet;
    for (int b = 0; b < 256; ++b)
        if (std::string_view("$#%@~!?>").find(static_cast<char>(b)) == std::string_view::npos)
            alphabet += static_cast<char>(b);
    expectNothingLostNothingInvented(DconConversation().frames, Protocol::Dcon, alphabet);
}

// Bytes that could still begin a long frame wait for more, unless a
// silence the line's timing shows is followed by a sound frame.
TEST(FrameCore, ASilenceBeforeASoundFrameEndsWhatWaits) {
    // "Write multiple registers" counting 246 bytes: it would end 255 bytes on.
    const std::string noise("\x01\x10\x00\x00\x00\x7B\xF6", 7);
    const std::string request = rtu({1, 3, 0, 0, 0, 2});
    for (const bool measureGaps : {true, false}) {
        Stream stream(9600);
        stream.add(noise, 0).add(request, 20000);
        FrameCore core(optionsFor(Protocol::Modbus, 9600, measureGaps));
        Heard heard;
        for (std::size_t i = 0; i < stream.bytes().size(); ++i)
            core.feed(stream.bytes().substr(i, 1), stream.endOf(i), heard);
        if (measureGaps) {
            ASSERT_EQ(heard.frames.size(), 2u);
            EXPECT_EQ(heard.frames[0].role, FrameRole::Unframed);
            EXPECT_EQ(heard.frames[0].bytes, noise);
            EXPECT_EQ(heard.frames[1].bytes, request);
        } else {
            EXPECT_TRUE(heard.frames.empty()); // no silence seen: still waiting
            core.advance(stream.end() + lineTimingFor(9600).giveUpUs, heard);
            ASSERT_EQ(heard.frames.size(), 2u);
            EXPECT_EQ(heard.frames[1].bytes, request);
        }
    }
}

TEST(FrameCore, RepliesArePairedAndTimedAndSilentModulesTold) {
    constexpr int32_t kBaud = 19200;
    Stream stream(kBaud);
    stream.add(rtu({1, 3, 0, 0, 0, 2}), 0)
        .add(rtu({1, 3, 4, 0, 0x0A, 0, 0x0B}), 3000) // 9 bytes, 3 ms after the request
        .add(rtu({7, 3, 0, 0, 0, 2}), 5000);         // module 7 stays silent
    FrameCore core(optionsFor(Protocol::Modbus, kBaud));
    Heard heard;
    for (std::size_t i = 0; i < stream.bytes().size(); ++i)
        core.feed(stream.bytes().substr(i, 1), stream.endOf(i), heard);
    ASSERT_EQ(heard.frames.size(), 3u);
    const HeardFrame& reply = heard.frames[1];
    EXPECT_EQ(reply.requestNumber, 1u);
    ASSERT_TRUE(reply.responseUs.has_value());
    EXPECT_EQ(*reply.responseUs, 3000 + 9 * stream.characterUs());
    EXPECT_EQ(reply.lastByteUs - heard.frames[0].lastByteUs, *reply.responseUs);

    // Module 7's request is given up once its reply time-out has passed.
    core.advance(stream.end() + 900000, heard);
    EXPECT_TRUE(heard.unanswered.empty());
    core.advance(stream.end() + 1100000, heard);
    ASSERT_EQ(heard.unanswered.size(), 1u);
    EXPECT_EQ(heard.unanswered[0].number, 3u);
    EXPECT_EQ(heard.unanswered[0].address, 7);
}

TEST(FrameCore, TheProtocolIsRecognisedFromTheFirstFrames) {
    const ModbusConversation modbus;
    const DconConversation dcon;
    struct Case {
        const Stream& stream;
        Protocol protocol;
    } cases[] = {{modbus.stream, Protocol::Modbus}, {dcon.stream, Protocol::Dcon}};
    for (const Case& c : cases) {
        const auto given = describeAll(feedBytewise(c.stream, optionsFor(c.protocol)));
        FrameCore core(optionsFor(std::nullopt));
        Heard heard;
        EXPECT_FALSE(core.protocol().has_value());
        for (std::size_t i = 0; i < c.stream.bytes().size(); ++i)
            core.feed(c.stream.bytes().substr(i, 1), c.stream.endOf(i), heard);
        core.finish(heard);
        EXPECT_EQ(core.protocol(), c.protocol);
        EXPECT_EQ(describeAll(heard), given);
        std::mt19937 random(3);
        EXPECT_EQ(describeAll(feedInBursts(c.stream, random, optionsFor(std::nullopt))), given);
    }

    // Noise decides nothing: it is given out as it came, with no protocol.
    Stream noise(9600);
    noise.add(std::string(300, '\xFF'), 0).add("\x01\x02\x03", 10000);
    const Heard heard = feedBytewise(noise, optionsFor(std::nullopt));
    std::string bytes;
    for (const HeardFrame& frame : heard.frames) {
        EXPECT_EQ(frame.role, FrameRole::Unframed);
        EXPECT_FALSE(frame.protocol.has_value());
        bytes += frame.bytes;
    }
    EXPECT_EQ(bytes, noise.bytes());
}

TEST(ListenSummary, CountsPerModule) {
    ModbusConversation c;
    std::string badReply = rtu({1, 3, 2, 0, 7});
    badReply[3] = 9; // one data bit flipped
    c.stream.then(rtu({1, 3, 0, 0, 0, 1})).then(badReply).then(rtu({1, 0x11}));
    ListenSummary summary;
    summary.add(feedBytewise(c.stream, optionsFor(Protocol::Modbus)));
    const auto& modules = summary.modules();
    ASSERT_EQ(modules.size(), 3u); // 1, 2 and 5; the broadcast names none
    const ModuleTally& one = modules.at(1);
    EXPECT_EQ(one.requests, 10u);
    EXPECT_EQ(one.replies, 9u);
    EXPECT_EQ(one.checkErrors, 1u);
    EXPECT_EQ(one.timedReplies, 9u);
    EXPECT_EQ(modules.at(5).requests, 1u);
    EXPECT_EQ(modules.at(5).unanswered, 1u);
    EXPECT_EQ(modules.at(5).replies, 0u);
    EXPECT_EQ(modules.at(2).replies, 1u);
    EXPECT_EQ(summary.broadcasts(), 1u);
    // Every reply came 2 ms after its request: the time is its own bytes'.
    EXPECT_GE(one.longestResponseUs, *one.averageResponseUs());
    EXPECT_GT(*one.averageResponseUs(), 2000);
}
