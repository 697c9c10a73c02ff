// SPDX-License-Identifier: GPL-3.0-or-later
// Echo suppression on the wire (MODPROTO_ECHO1=1): the test plays an echoing
// converter and its module, byte for byte. The request's echo must come back
// whole and unchanged ahead of the reply, within the one read window; an
// echo that differs or does not come fails the exchange with 18.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library_session.h"
#include "modproto.h"

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDcon = 1, kModbus = 2;
constexpr int kWindowMs = 150;

// COM1 open on a pseudo-terminal with echo suppression on.
struct EchoSuppressed {
    explicit EchoSuppressed(int protocol) : session(protocol, kWindowMs) {}
    ScopedVariable echoOn{"MODPROTO_ECHO1", "1"}; // before the session opens the port
    LibrarySession session;
};

const Bytes kNameRequest = dcon("$01M");
const Bytes kNameReply = dcon("!01NAME");
// A MODBUS tone write; the panel answers it with the request itself.
const Bytes kToneWrite("\x01\x06\x00\x91\x03\xE8\xD8\x99", 8);

// `bytes` with one byte changed: what a collision on the bus leaves.
Bytes corrupted(Bytes bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
    return bytes;
}

struct Case {
    const char* what;
    int protocol;
    std::vector<Bytes> answer; // pieces, 3 ms apart, once the request begins to arrive
    int32_t result;
    bool windowRunsOut = false; // nothing ends the read before its time-out
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// The operation the case's protocol runs: a DCON name read, a MODBUS tone
// write. Returns the result; a DCON name that came through is checked too.
int32_t runOperation(const Case& c, modproto_handle h) {
    int32_t r = -1;
    if (c.protocol == kModbus) {
        HMIBeep(h, 1, 1000, 0, &r);
        return r;
    }
    char name[MODPROTO_TEXT_MAX] = {};
    ReadModuleName(h, 1, name, 0, &r);
    EXPECT_STREQ(name, r == MODPROTO_OK ? "NAME" : "")
        << "outputs only from a reply after a good echo";
    return r;
}

class EchoOnTheWire : public ::testing::TestWithParam<Case> {};

TEST_P(EchoOnTheWire, EchoIsCheckedThenTheReplyRead) {
    const Case& c = GetParam();
    EchoSuppressed line(c.protocol);
    line.session.peer().answerNextRequest(c.answer, std::chrono::milliseconds(3));
    const auto start = Clock::now();
    EXPECT_EQ(runOperation(c, line.session.handle()), c.result);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(line.session.peer().receive(50), c.protocol == kDcon ? kNameRequest : kToneWrite)
        << "the request goes out as it always did";
    if (c.windowRunsOut) {
        EXPECT_GE(elapsed, std::chrono::milliseconds(kWindowMs)) << "waited out the window";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EchoOnTheWire,
    ::testing::Values(
        Case{"DconEchoThenReply", kDcon, {kNameRequest + kNameReply}, MODPROTO_OK},
        Case{"DconEchoAndReplyInPieces", kDcon, {"$0", "1M\r!0", "1NAME\r"}, MODPROTO_OK},
        Case{"DconEchoWithOneByteChanged",
             kDcon,
             {corrupted(kNameRequest, 3) + kNameReply},
             MODPROTO_ECHO_FAILED},
        Case{"DconEchoEndingOneByteLate",
             kDcon,
             {kNameRequest.substr(0, 4), "\n" + kNameReply},
             MODPROTO_ECHO_FAILED},
        Case{"DconEchoStoppingHalfWay",
             kDcon,
             {kNameRequest.substr(0, 3)},
             MODPROTO_ECHO_FAILED,
             true},
        Case{"DconReplyWithoutEcho", kDcon, {kNameReply}, MODPROTO_ECHO_FAILED},
        Case{"DconEchoButNoReply", kDcon, {kNameRequest}, MODPROTO_NO_REPLY, true},
        Case{"ModbusEchoThenReply", kModbus, {kToneWrite + kToneWrite}, MODPROTO_OK},
        Case{"ModbusEchoAndReplyInPieces",
             kModbus,
             {kToneWrite.substr(0, 5), kToneWrite.substr(5) + kToneWrite.substr(0, 2),
              kToneWrite.substr(2)},
             MODPROTO_OK},
        Case{"ModbusEchoWithItsCrcChanged",
             kModbus,
             {corrupted(kToneWrite, 7) + kToneWrite},
             MODPROTO_ECHO_FAILED},
        Case{"ModbusEchoStoppingHalfWay",
             kModbus,
             {kToneWrite.substr(0, 3)},
             MODPROTO_ECHO_FAILED,
             true},
        Case{"ModbusEchoButNoReply", kModbus, {kToneWrite}, MODPROTO_NO_REPLY, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// A broadcast has no reply, but its echo is read back and checked all the
// same: a collision on a broadcast is not lost either.
TEST(EchoOnTheWire, BroadcastsReadTheirEchoBack) {
    for (const int protocol : {kDcon, kModbus}) {
        EchoSuppressed line(protocol);
        PtyPeer& peer = line.session.peer();
        int32_t r = -1;
        HostOK(line.session.handle(), 0, &r);
        EXPECT_EQ(r, MODPROTO_ECHO_FAILED) << "no echo came back; protocol " << protocol;
        const Bytes hostOk = peer.receive(50);
        if (protocol == kDcon) {
            EXPECT_EQ(hostOk, dcon("~**"));
        }
        ASSERT_GT(hostOk.size(), 2u);
        for (const auto& [echo, result] : {std::pair{hostOk, MODPROTO_OK},
                                           std::pair{corrupted(hostOk, 2), MODPROTO_ECHO_FAILED}}) {
            peer.answerNextRequest(echo);
            r = -1;
            HostOK(line.session.handle(), 0, &r);
            EXPECT_EQ(r, result) << hex(echo);
            EXPECT_EQ(peer.receive(50), hostOk);
        }
    }
}

// The option is read at every open: the same line without it takes the
// echo for the reply, as before.
TEST(EchoOnTheWire, OffUnlessTheVariableSaysOne) {
    for (const char* value : {"0", "", "yes"}) {
        ScopedVariable echo("MODPROTO_ECHO1", value);
        LibrarySession s(kDcon, kWindowMs);
        s.peer().answerNextRequest(kNameRequest + kNameReply);
        char name[MODPROTO_TEXT_MAX] = {};
        int32_t r = -1;
        ReadModuleName(s.handle(), 1, name, 0, &r);
        EXPECT_EQ(r, MODPROTO_MODULE_ERROR) << "MODPROTO_ECHO1=" << value;
    }
}

// The line trace shows what came in, echo and reply in one record.
TEST(EchoOnTheWire, TraceRecordsTheWindowAsItCame) {
    const std::string path = testing::TempDir() + "echo_trace_" + std::to_string(getpid());
    std::remove(path.c_str());
    {
        ScopedVariable trace("MODPROTO_TRACE", path);
        EchoSuppressed line(kDcon);
        line.session.peer().answerNextRequest(kNameRequest + kNameReply);
        char name[MODPROTO_TEXT_MAX] = {};
        int32_t r = -1;
        ReadModuleName(line.session.handle(), 1, name, 0, &r);
        EXPECT_EQ(r, MODPROTO_OK);
    }
    std::ifstream file(path);
    std::stringstream records;
    records << file.rdbuf();
    EXPECT_NE(records.str().find(" COM1 < DCON 0 24 30 31 4D 0D 21 30 31 4E 41 4D 45 0D\n"),
              std::string::npos)
        << records.str();
    std::remove(path.c_str());
}

} // namespace
