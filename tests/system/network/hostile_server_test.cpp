// SPDX-License-Identifier: GPL-3.0-or-later
// The network line against a hostile device server on 127.0.0.1: one that
// never stops sending (NOPs, data, a subnegotiation without its end), one
// that confirms other settings than the port asked, or none, and one that
// refuses port control. Every open and every exchange must end within its
// bound, with the result the header gives (6 for an open, 17 for silence),
// and a failed open must say why.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "channel/line_address.h"
#include "channel/network_line.h"
#include "modproto.h"
#include "pty_peer.h"
#include "scripted_telnet_server.h"

using modproto::LineAddress;
using modproto::TNetworkLine;
using testsupport::ScopedComPort;
using testsupport::ScriptedTelnetServer;
using Step = ScriptedTelnetServer::Step;
using Kind = ScriptedTelnetServer::Step::Kind;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char IAC = char(255), DONT = char(254), DO = char(253), WONT = char(252), SB = char(250),
               SE = char(240), NOP = char(241), COMPORT = 44;

// Long enough for the open's bound and the test's slack to pass first, so a
// line that never lets go fails its time bound instead of hanging the test.
constexpr auto kPatience = std::chrono::seconds(6);
// What a bound may be overrun by on a busy machine.
constexpr auto kSlack = std::chrono::seconds(1);
constexpr auto kOpenBound = std::chrono::milliseconds(TNetworkLine::kOpenBoundMs);
constexpr int kReadTimeoutMs = 100;

std::string b(std::initializer_list<char> bytes) {
    return std::string(bytes);
}

std::string answer(char code, const std::string& value) {
    return b({IAC, SB, COMPORT, code}) + value + b({IAC, SE});
}

const std::string kAgree = b({IAC, DO, COMPORT});
const std::string k9600 = b({0, 0, 0x25, char(0x80)});
// The answers to 9600 bit/s, 8 data bits, no parity, one stop bit, with a
// setting replaced where `code` (101..104) names it.
std::string answers(char code = 0, const std::string& value = "") {
    const std::string sound[] = {k9600, b({8}), b({1}), b({1})};
    std::string out;
    for (char c = 101; c <= 104; ++c)
        out += answer(c, c == code ? value : sound[c - 101]);
    return out;
}

ScriptedTelnetServer::Script confirming(const std::string& confirmations) {
    return {{Kind::Send, kAgree},
            {Kind::Await, ScriptedTelnetServer::kStopSizeSetting},
            {Kind::Send, confirmations}};
}

struct OpenCase {
    const char* name;
    ScriptedTelnetServer::Script script;
    const char* reason;
};

void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<OpenCase> failingOpens() {
    const std::string nop = b({IAC, NOP});
    return {
        {"NopsFromTheConnectOn",
         {{Kind::Flood, nop}},
         "the server did not take up port control in time"},
        {"NopsOnceAgreed",
         {{Kind::Send, kAgree}, {Kind::Flood, nop}},
         "the server did not confirm the rate"},
        {"ASubnegotiationWithoutItsEnd",
         {{Kind::Send, kAgree},
          {Kind::Await, ScriptedTelnetServer::kStopSizeSetting},
          {Kind::Send, b({IAC, SB, COMPORT, 101}) + k9600},
          {Kind::Hold, ""}},
         "the server did not confirm the rate"},
        {"ASubnegotiationThatNeverEnds",
         {{Kind::Send, kAgree},
          {Kind::Await, ScriptedTelnetServer::kStopSizeSetting},
          {Kind::Send, b({IAC, SB, COMPORT, 101})},
          {Kind::Flood, "z"}},
         "the server did not confirm the rate"},
        {"AnotherRate", confirming(answers(101, b({0, 0, 1, 0x2C}))), "the server set 300 bit/s"},
        {"AnotherDataSize", confirming(answers(102, b({5}))), "the server set 5 data bits"},
        {"AnotherParity", confirming(answers(103, b({5}))), "the server set space parity"},
        {"AnotherStopSize", confirming(answers(104, b({2}))), "the server set 2 stop bits"},
        {"AnswersWithoutValues",
         confirming(answer(101, "") + answer(102, "") + answer(103, "") + answer(104, "")),
         "the server confirmed the rate without a value"},
        {"PortControlRefused",
         {{Kind::Send, b({IAC, DONT, COMPORT})}, {Kind::Hold, ""}},
         "the server refused port control (RFC 2217)"},
        {"PortControlRefusedWrongWayRound",
         {{Kind::Send, b({IAC, WONT, COMPORT})}, {Kind::Hold, ""}},
         "the server refused port control (RFC 2217)"},
    };
}

// Runs `call` and tells how long it took.
template <typename Call> Clock::duration timed(Call call) {
    const auto start = Clock::now();
    call();
    return Clock::now() - start;
}

// DCON selected, COM1 mapped to `address`; the port closed at the end.
class LibraryOnNetwork {
public:
    explicit LibraryOnNetwork(const std::string& address) : com_(1, address) {
        EXPECT_EQ(ProtocolSwitch(1), 1);
        ProtocolInit();
    }
    ~LibraryOnNetwork() {
        int32_t result = -1;
        if (handle != 0) ClosePort(handle, &result);
        ProtocolDone();
    }
    int32_t open() {
        int32_t result = -1;
        handle = OpenPort(1, 9600, 8, 0, 1, kReadTimeoutMs, &result);
        return result;
    }

    modproto_handle handle = 0;

private:
    ScopedComPort com_;
};

class HostileServerOpen : public testing::TestWithParam<OpenCase> {};

INSTANTIATE_TEST_SUITE_P(Rfc2217, HostileServerOpen, testing::ValuesIn(failingOpens()),
                         [](const testing::TestParamInfo<OpenCase>& info) {
                             return std::string(info.param.name);
                         });

// The open fails within its bound, through the library's interface (6) and
// in the line itself, which keeps the reason.
TEST_P(HostileServerOpen, FailsWithinItsBoundAndSaysWhy) {
    ScriptedTelnetServer server(GetParam().script, kPatience);
    ASSERT_TRUE(server.listening());

    TNetworkLine line;
    int fd = 0;
    const auto lineTook = timed([&] {
        fd = line.open(LineAddress::parse(server.address("rfc2217")), {9600, 8, 0, 0});
    });
    EXPECT_EQ(fd, -1);
    EXPECT_STREQ(line.failureReason(), GetParam().reason);
    EXPECT_LT(lineTook, kOpenBound + kSlack);

    LibraryOnNetwork library(server.address("rfc2217"));
    int32_t result = -1;
    const auto openTook = timed([&] { result = library.open(); });
    EXPECT_EQ(result, MODPROTO_OPEN_FAILED);
    EXPECT_EQ(library.handle, 0);
    EXPECT_LT(openTook, kOpenBound + kSlack);
}

// A server that does everything right between commands, notifications and
// NOPs is taken, and its line says nothing against it.
TEST(NoisyServerOpen, ASoundServerAmidNoiseIsTaken) {
    const std::string noise = b({IAC, NOP, IAC, SB, COMPORT, 107, 0x30, IAC, SE, IAC, NOP});
    ScriptedTelnetServer server(
        {{Kind::Send, noise + kAgree + noise},
         {Kind::Await, ScriptedTelnetServer::kStopSizeSetting},
         {Kind::Send, answer(101, k9600) + noise + answer(102, b({8})) + answer(105, b({1})) +
                          answer(103, b({1})) + noise + answer(104, b({1}))},
         {Kind::Hold, ""}},
        kPatience);
    ASSERT_TRUE(server.listening());
    TNetworkLine line;
    const int fd = line.open(LineAddress::parse(server.address("rfc2217")), {9600, 8, 0, 0});
    EXPECT_GT(fd, 2);
    EXPECT_STREQ(line.failureReason(), "");
    line.release();

    LibraryOnNetwork library(server.address("rfc2217"));
    EXPECT_EQ(library.open(), MODPROTO_OK);
}

// Nobody listening: the reason names the address.
TEST(NoServerOpen, TheReasonNamesTheAddress) {
    std::string address;
    {
        ScriptedTelnetServer gone;
        address = gone.address("rfc2217");
    }
    TNetworkLine line;
    EXPECT_EQ(line.open(LineAddress::parse(address), {9600, 8, 0, 0}), -1);
    EXPECT_EQ(std::string(line.failureReason()).rfind("no connection to 127.0.0.1:", 0), 0u)
        << line.failureReason();
}

// A request answered by an endless stream: NOPs on a telnet line (no data:
// silence, 17), the same bytes on a raw line (data that is no reply). The
// window ends either way.
struct ExchangeCase {
    const char* name;
    const char* scheme;
    ScriptedTelnetServer::Script opening;
    int32_t result;
};

void PrintTo(const ExchangeCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileServerExchange : public testing::TestWithParam<ExchangeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Schemes, HostileServerExchange,
    testing::Values(ExchangeCase{"Rfc2217", "rfc2217", confirming(answers()), MODPROTO_NO_REPLY},
                    ExchangeCase{"RawTcp", "tcp", {}, MODPROTO_MODULE_ERROR}),
    [](const testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

TEST_P(HostileServerExchange, AnEndlessStreamAfterARequestEndsWithTheWindow) {
    ScriptedTelnetServer::Script script = GetParam().opening;
    script.push_back({Kind::Await, "$01M\r"});
    script.push_back({Kind::Flood, b({IAC, NOP})});
    ScriptedTelnetServer server(script, kPatience);
    ASSERT_TRUE(server.listening());
    LibraryOnNetwork library(server.address(GetParam().scheme));
    ASSERT_EQ(library.open(), MODPROTO_OK);
    char name[30] = {};
    int32_t result = -1;
    const auto took = timed([&] { ReadModuleName(library.handle, 1, name, 0, &result); });
    EXPECT_EQ(result, GetParam().result);
    EXPECT_LT(took, std::chrono::milliseconds(kReadTimeoutMs) + kSlack);
}

// A raw line has nothing to negotiate: a server that floods it from the
// connect on holds neither the open nor the first exchange.
TEST(HostileRawServer, AnEndlessStreamFromTheConnectHoldsNothing) {
    ScriptedTelnetServer server({{Kind::Flood, b({IAC, NOP})}}, kPatience);
    ASSERT_TRUE(server.listening());
    LibraryOnNetwork library(server.address("tcp"));
    int32_t result = -1;
    const auto openTook = timed([&] { result = library.open(); });
    ASSERT_EQ(result, MODPROTO_OK);
    EXPECT_LT(openTook, kOpenBound + kSlack);
    char name[30] = {};
    const auto took = timed([&] { ReadModuleName(library.handle, 1, name, 0, &result); });
    EXPECT_EQ(result, MODPROTO_MODULE_ERROR);
    EXPECT_LT(took, std::chrono::milliseconds(kReadTimeoutMs) + kSlack);
}

} // namespace
