// SPDX-License-Identifier: GPL-3.0-or-later
// Time on the line: a module operation's window counts from the moment its
// request has left the line (on a pseudo-terminal: its wire time after the
// write), a reply that has begun is read to its end past the window, and
// neither a reply starting as the window closes, nor the rest of one cut
// short, nor a module's answer up to three windows late is taken for the
// next request's.
//
// The slow rate makes every span long (a character is 33 ms at 300 bit/s),
// so the peer's thread has tens of milliseconds of room on a busy machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"
#include "operation_outcome.h"

using namespace testsupport;
using namespace exchangetest;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr int32_t kSlowBaud = 300;
constexpr int kCharacterMs = 34; // 10 bits at 300 bit/s, rounded up

struct Protocol {
    const char* name;
    int number;
    int requestCharacters;   // of the operation's request, sealed
    Bytes reply, otherReply; // two answers the operation tells apart
    std::string decoded, otherDecoded;
    Outcome (*call)(modproto_handle);
};

const Protocol kProtocols[] = {
    {"DCON", 1, 5, "!01FIRST\r", "!01SECOND\r", "FIRST", "SECOND",
     [](modproto_handle h) { return readName(h); }},
    {"MODBUS", 2, 8, rtu(hexBytes("01 02 01 55")), rtu(hexBytes("01 02 01 AA")), "55", "AA",
     readInputs},
};

milliseconds requestWire(const Protocol& p) {
    return milliseconds(p.requestCharacters * kCharacterMs);
}

// `bytes` one at a time, `spacing` apart, the first at `start`.
std::vector<PtyPeer::TimedPiece> trickle(const Bytes& bytes, milliseconds start,
                                         milliseconds spacing) {
    std::vector<PtyPeer::TimedPiece> pieces;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        pieces.push_back({start + spacing * static_cast<int>(i), bytes.substr(i, 1)});
    return pieces;
}

// Puts pieces on the line at their times after `start`, from a thread of its
// own, whatever the library is doing meanwhile (a late reply still coming
// while the next request goes out).
class LateSender {
public:
    LateSender(PtyPeer& peer, Clock::time_point start, std::vector<PtyPeer::TimedPiece> pieces)
        : thread_([&peer, start, pieces = std::move(pieces)] {
              for (const auto& piece : pieces) {
                  std::this_thread::sleep_until(start + piece.after);
                  peer.send(piece.bytes);
              }
          }) {}
    ~LateSender() { thread_.join(); }

private:
    std::thread thread_;
};

TEST(LineTime, TheWindowCountsFromTheEndOfTheRequest) {
    constexpr int kWindowMs = 150;
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number, kWindowMs, kSlowBaud);
        // Later than the window after the write, well within it after the
        // request's own time on the wire.
        s.peer().answerNextRequest({{requestWire(p) + milliseconds(kWindowMs - 60), p.reply}});
        const Outcome o = p.call(s.handle());
        EXPECT_EQ(o.result, 0) << p.name;
        EXPECT_EQ(o.decoded, p.decoded) << p.name;
    }
}

TEST(LineTime, SilenceLastsTheRequestsWireTimeAndTheWindow) {
    constexpr int kWindowMs = 50;
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number, kWindowMs, kSlowBaud);
        const auto start = Clock::now();
        EXPECT_EQ(p.call(s.handle()).result, 17) << p.name;
        // The request's characters at 300 bit/s, to the microsecond.
        const auto wire = std::chrono::microseconds(p.requestCharacters * 10 * 1000000 / kSlowBaud);
        EXPECT_GE(Clock::now() - start, wire + milliseconds(kWindowMs)) << p.name;
    }
}

TEST(LineTime, AReplyBegunInItsWindowIsReadToItsEnd) {
    constexpr int kWindowMs = 100;
    // Bytes 20 ms apart: within the inter-character bound at 300 bit/s
    // (one and a half characters and 2 ms, 52 ms), and the reply runs on
    // well past its window.
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number, kWindowMs, kSlowBaud);
        s.peer().answerNextRequest(
            trickle(p.reply, requestWire(p) + milliseconds(kWindowMs - 20), milliseconds(20)));
        const Outcome o = p.call(s.handle());
        EXPECT_EQ(o.result, 0) << p.name;
        EXPECT_EQ(o.decoded, p.decoded) << p.name;
    }
}

TEST(LineTime, AReplyThatStopsComingEndsTheRead) {
    constexpr int kWindowMs = 50;
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number, kWindowMs, kSlowBaud);
        // Half a reply, then nothing: the read gives up one gap after the
        // last byte instead of waiting for a whole reply's wire time.
        const Bytes half = p.reply.substr(0, p.reply.size() / 2);
        s.peer().answerNextRequest({{requestWire(p) + milliseconds(10), half}});
        const auto start = Clock::now();
        const Outcome o = p.call(s.handle());
        EXPECT_NE(o.result, 0) << p.name;
        EXPECT_LT(Clock::now() - start, requestWire(p) + milliseconds(kWindowMs + 1000)) << p.name;
    }
}

TEST(LineTime, AReplyStartingAsItsWindowClosesIsTakenForItsOwnRequest) {
    constexpr int kWindowMs = 100;
    struct Lateness {
        const char* what;
        milliseconds afterWindow;
    };
    // Its first byte comes after the window (within a character and 2 ms:
    // 35 ms at 300 bit/s), and it trickles on while a next request could
    // already be out: it is this request's answer, not the next one's.
    for (Lateness late : {Lateness{"just after the window", milliseconds(5)},
                          Lateness{"some time after the window", milliseconds(20)}}) {
        for (const Protocol& p : kProtocols) {
            LibrarySession s(p.number, kWindowMs, kSlowBaud);
            s.peer().answerNextRequest(
                trickle(p.reply, requestWire(p) + milliseconds(kWindowMs) + late.afterWindow,
                        milliseconds(20)));
            const Outcome first = p.call(s.handle());
            EXPECT_EQ(first.result, 0) << p.name << ", " << late.what;
            EXPECT_EQ(first.decoded, p.decoded) << p.name << ", " << late.what;

            s.peer().answerNextRequest({{milliseconds(60), p.otherReply}});
            const Outcome next = p.call(s.handle());
            EXPECT_EQ(next.result, 0) << p.name << ", " << late.what;
            EXPECT_EQ(next.decoded, p.otherDecoded) << p.name << ", " << late.what;
        }
    }
}

TEST(LineTime, TheRestOfAReplyCutShortIsNotTakenForTheNextRequest) {
    constexpr int kWindowMs = 100;
    // Half a reply at the end of its window, then a pause longer than the
    // inter-character bound (one and a half characters and 20 ms: 70 ms at
    // 300 bit/s) ends the read; the other half comes 30 ms after that, while
    // the next operation would already be sending its request.
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number, kWindowMs, kSlowBaud);
        const std::size_t half = p.reply.size() / 2;
        const auto start = Clock::now();
        const auto firstHalfAt = requestWire(p) + milliseconds(kWindowMs - 10);
        s.peer().answerNextRequest({{firstHalfAt, p.reply.substr(0, half)}});
        LateSender rest(
            s.peer(), start,
            trickle(p.reply.substr(half), firstHalfAt + milliseconds(100), milliseconds(20)));
        EXPECT_NE(p.call(s.handle()).result, 0) << p.name;

        // Answered a while after the request, when the rest would be mixed
        // into it.
        s.peer().answerNextRequest({{milliseconds(60), p.otherReply}});
        const Outcome next = p.call(s.handle());
        EXPECT_EQ(next.result, 0) << p.name;
        EXPECT_EQ(next.decoded, p.otherDecoded) << p.name;
    }
}

// A module that answers after its window, while the next request's answer
// has the same form: the late answer must be dropped, not decoded as the
// next one's. Each lateness counts from the request's end; the next answer
// comes 80 ms into its own window, after the late one would have arrived
// had the next request gone out at once.
TEST(LineTime, AnAnswerLaterThanItsWindowIsNeverTakenForTheNextRequest) {
    constexpr int kWindowMs = 100;
    for (int lateMs : {kWindowMs + 50, 2 * kWindowMs + 50, 3 * kWindowMs - 10}) {
        for (const Protocol& p : kProtocols) {
            LibrarySession s(p.number, kWindowMs, kSlowBaud);
            LateSender late(s.peer(), Clock::now(),
                            {{requestWire(p) + milliseconds(lateMs), p.reply}});
            EXPECT_EQ(p.call(s.handle()).result, 17) << p.name << ", " << lateMs << " ms late";

            s.peer().answerNextRequest({{requestWire(p) + milliseconds(80), p.otherReply}});
            const Outcome next = p.call(s.handle());
            EXPECT_EQ(next.result, 0) << p.name << ", " << lateMs << " ms late";
            EXPECT_EQ(next.decoded, p.otherDecoded) << p.name << ", " << lateMs << " ms late";
        }
    }
}

// The guard turned off (as the module search does, which traces late
// answers back by their address itself): the next request goes out at once,
// and a late answer of the same form is taken for its answer.
TEST(LineTime, WithoutTheLateAnswerGuardTheNextRequestGoesOutAtOnce) {
    constexpr int kWindowMs = 100;
    constexpr int kLateMs = kWindowMs + 50;
    ScopedVariable off("MODPROTO_LATE_GUARD1", "0");
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number, kWindowMs, kSlowBaud);
        LateSender late(s.peer(), Clock::now(),
                        {{requestWire(p) + milliseconds(kLateMs), p.reply}});
        EXPECT_EQ(p.call(s.handle()).result, 17) << p.name;

        s.peer().answerNextRequest({{requestWire(p) + milliseconds(80), p.otherReply}});
        EXPECT_EQ(p.call(s.handle()).decoded, p.decoded) << p.name;
    }
}

TEST(LineTime, AnUnusableReplyMakesTheNextRequestWaitForWhatFollows) {
    struct Unusable {
        const char* what;
        Bytes reply; // whole at its CR, yet not this request's answer
        Outcome (*call)(modproto_handle);
    };
    // Both requests are five characters ("$01M", "#013" and CR). The second
    // reply's form is right, but its value is not digits: found after the
    // exchange, by the operation itself.
    const Unusable cases[] = {
        {"another module's name", "!02X\r", [](modproto_handle h) { return readName(h); }},
        {"an analog value that is not digits", ">+01A3\r",
         [](modproto_handle h) {
             int16_t value = 0;
             uint8_t count = 0;
             Outcome o;
             TADCReadAnalog(h, 1, &value, 3, 3, &count, 0, &o.result);
             return o;
         }},
    };
    // The line is not quiet after the reply, and what follows must not reach
    // the next request.
    for (const Unusable& c : cases) {
        LibrarySession s(1, 100, kSlowBaud);
        const auto start = Clock::now();
        const auto wire = milliseconds(5 * kCharacterMs);
        s.peer().answerNextRequest({{wire + milliseconds(20), c.reply}});
        LateSender tail(s.peer(), start,
                        trickle("!01LATE\r", wire + milliseconds(50), milliseconds(20)));
        EXPECT_EQ(c.call(s.handle()).result, 21) << c.what;

        s.peer().answerNextRequest({{milliseconds(40), "!01SECOND\r"}});
        const Outcome next = readName(s.handle());
        EXPECT_EQ(next.result, 0) << c.what;
        EXPECT_EQ(next.decoded, "SECOND") << c.what;
    }
}

} // namespace
