// SPDX-License-Identifier: GPL-3.0-or-later
// DIORetDIDOCfg on a module without the configuration command: the lines are
// read with every output off, and the outputs are put back, each step a
// complete exchange of its own.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "dcon_calls.h"
#include "library_session.h"

using namespace dcontest;
using testsupport::LibrarySession;
using testsupport::PtyPeer;

namespace {

using Reply = std::optional<Bytes>; // nullopt: the module stays silent

struct Probe {
    const char* name;
    std::vector<Reply> replies;  // to each request in turn, without checksum
    std::vector<Bytes> requests; // expected, without checksum
    int32_t result;
    std::string cfg; // as the caller's array shows afterwards ("" untouched)
};

void PrintTo(const Probe& p, std::ostream* os) {
    *os << p.name;
}

const Bytes kAsk = dcon("$01DC");
const Bytes kRead = dcon("@01");
const Bytes kAllOff = dcon("@0100000000");
const Bytes kRestore = dcon("@0112345607"); // the saved lines, byte 3 masked to 3 bits
const Bytes kSaved = dcon("!1234560F");
const Bytes kLinesWithOutputsOff = dcon("!F0000000");
const Bytes kAccepted = dcon(">");
const Bytes kRefused = dcon("?01");

class DioConfigFallback : public testing::TestWithParam<std::tuple<Probe, uint8_t>> {};

TEST_P(DioConfigFallback, ProbesTheLinesAndRestoresTheOutputs) {
    const auto& [probe, crc] = GetParam();
    LibrarySession s(1);
    auto replies = std::make_shared<std::deque<Reply>>(probe.replies.begin(), probe.replies.end());
    s.peer().serve(PtyPeer::Framing::CarriageReturn, [replies, crc = crc](const Bytes&) -> Reply {
        if (replies->empty()) return std::nullopt;
        Reply reply = replies->front();
        replies->pop_front();
        return reply && crc ? withChecksum(*reply) : reply;
    });
    uint8_t cfg[4] = {kByte, kByte, kByte, kByte};
    int32_t result = -100;
    DIORetDIDOCfg(s.handle(), 1, cfg, crc, &result);
    s.peer().stopServing();

    std::vector<Bytes> expected;
    for (const Bytes& request : probe.requests)
        expected.push_back(crc ? withChecksum(request) : request);
    EXPECT_EQ(s.peer().served(), expected);
    EXPECT_EQ(result, probe.result);
    const bool written = cfg[0] != kByte;
    EXPECT_EQ(written ? testsupport::hex(Bytes(reinterpret_cast<char*>(cfg), 4)) : "", probe.cfg);
}

INSTANTIATE_TEST_SUITE_P(
    Dcon, DioConfigFallback,
    testing::Combine(
        testing::Values(
            Probe{"Refused",
                  {kRefused, kSaved, kAccepted, kLinesWithOutputsOff, kAccepted},
                  {kAsk, kRead, kAllOff, kRead, kRestore},
                  MODPROTO_OK,
                  "F0 00 00 00"},
            // Any verdict other than "!" means the command is not known.
            Probe{"OtherVerdict",
                  {kAccepted, kSaved, kAccepted, kLinesWithOutputsOff, kAccepted},
                  {kAsk, kRead, kAllOff, kRead, kRestore},
                  MODPROTO_OK,
                  "F0 00 00 00"},
            Probe{
                "FirstReadSilent", {kRefused, std::nullopt}, {kAsk, kRead}, MODPROTO_NO_REPLY, ""},
            // Once the outputs may have gone off, they are put back whatever fails.
            Probe{"AllOffRefused",
                  {kRefused, kSaved, kRefused, kAccepted},
                  {kAsk, kRead, kAllOff, kRestore},
                  MODPROTO_MODULE_ERROR,
                  ""},
            Probe{"SecondReadSilent",
                  {kRefused, kSaved, kAccepted, std::nullopt, kAccepted},
                  {kAsk, kRead, kAllOff, kRead, kRestore},
                  MODPROTO_NO_REPLY,
                  ""},
            Probe{"RestoreRefused",
                  {kRefused, kSaved, kAccepted, kLinesWithOutputsOff, kRefused},
                  {kAsk, kRead, kAllOff, kRead, kRestore},
                  MODPROTO_MODULE_ERROR,
                  "F0 00 00 00"},
            Probe{"ConfigurationSilent", {std::nullopt}, {kAsk}, MODPROTO_NO_REPLY, ""}),
        testing::Values<uint8_t>(0, 1)),
    [](const testing::TestParamInfo<DioConfigFallback::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_checksum" : "");
    });

} // namespace
