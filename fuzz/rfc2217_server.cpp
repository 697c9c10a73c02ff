// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: what a device server sends on an rfc2217:// line, scripted
// by the input (server_script.h), taken twice:
//
//  - by the telnet codec alone, in the script's pieces and byte by byte:
//    the data it decodes is the data the script carried, unescaped, and it
//    takes or refuses the settings exactly as the script's answers say;
//  - by TNetworkLine::open against a scripted server on 127.0.0.1, with a
//    short bound: the open returns within its bound (plus slack for a busy
//    machine), it succeeds only if the server answered every setting with
//    the value asked before any other value, a failed open says why, and
//    dropping input after a successful one never waits.
//
// A broken property prints the script and aborts.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "channel/line_address.h"
#include "channel/network_line.h"
#include "channel/telnet_codec.h"
#include "scripted_telnet_server.h"
#include "server_script.h"

namespace {

using fuzzing::ServerScript;
using Clock = std::chrono::steady_clock;
using Kind = testsupport::ScriptedTelnetServer::Step::Kind;

// Short, so inputs that hold the line cost little; the slack is generous
// because only an open that never ends is a fault.
constexpr auto kOpenBound = std::chrono::milliseconds(5);
constexpr auto kSlack = std::chrono::seconds(1);

[[noreturn]] void fail(const ServerScript& script, const char* what) {
    std::fprintf(stderr,
                 "rfc2217_server: %s\nsettings: %ld bit/s, %u data bits, parity %u, stop %u\n",
                 what, static_cast<long>(script.settings.baud), script.settings.dataBits,
                 script.settings.parityCode, script.settings.stopBitCode);
    static const char* const kKinds[] = {"send", "await", "flood", "hold"};
    for (const auto& step : script.steps) {
        std::fprintf(stderr, "  %s", kKinds[static_cast<int>(step.kind)]);
        for (unsigned char c : step.bytes)
            std::fprintf(stderr, " %02X", c);
        std::fputc('\n', stderr);
    }
    std::abort();
}

std::string decodePiece(modproto::TelnetCodec& codec, const std::string& piece, bool byteByByte) {
    std::string data;
    const std::size_t step = byteByByte ? 1 : piece.size();
    for (std::size_t at = 0; at < piece.size(); at += step) {
        std::string part = piece.substr(at, step);
        const std::size_t n = codec.decode(reinterpret_cast<uint8_t*>(part.data()), part.size());
        data.append(part, 0, n);
        codec.sent(codec.outgoingLength()); // as the line sends its answers at once
    }
    return data;
}

void checkCodec(const ServerScript& script, bool byteByByte) {
    modproto::TelnetCodec codec;
    codec.start(true);
    codec.sent(codec.outgoingLength());
    std::string data;
    for (const auto& step : script.steps) {
        if (step.kind == Kind::Send) {
            data += decodePiece(codec, step.bytes, byteByByte);
        } else if (step.kind == Kind::Await) {
            codec.queuePortSettings(script.settings);
            codec.sent(codec.outgoingLength());
        } else if (step.kind == Kind::Flood) {
            std::string round;
            while (round.size() < 512)
                round += step.bytes;
            data += decodePiece(codec, round, byteByByte);
        }
    }
    if (script.dataExact) {
        const bool carried = script.flooded ? data.compare(0, script.data.size(), script.data) == 0
                                            : data == script.data;
        if (!carried) fail(script, "the decoded data differ from the data the server sent");
    }
    if (script.answersKnown && codec.portSettings().verdict() != script.codecVerdict)
        fail(script, "the settings' verdict differs from what the answers say");
}

void checkOpen(const ServerScript& script) {
    // One server for the whole run; it plays each input's script to the
    // next connection, and gives up on a client that never lets go.
    static testsupport::ScriptedTelnetServer server({}, kOpenBound + 2 * kSlack);
    static const modproto::LineAddress address =
        modproto::LineAddress::parse(server.address("rfc2217"));
    if (!server.listening()) fail(script, "no loopback listener");
    server.play(script.steps);

    modproto::TNetworkLine line;
    const auto start = Clock::now();
    const int fd = line.open(address, script.settings, kOpenBound);
    if (Clock::now() - start > kOpenBound + kSlack) fail(script, "the open overran its bound");
    if (fd < 0) {
        if (line.failureReason()[0] == '\0') fail(script, "a failed open gave no reason");
        return;
    }
    if (script.answersKnown && !script.openMayConfirm)
        fail(script, "the open took settings the server never confirmed as asked");
    const auto dropStart = Clock::now();
    line.dropInput();
    if (Clock::now() - dropStart > kSlack) fail(script, "dropping input waited");
    line.release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const ServerScript script(data, size);
    checkCodec(script, false);
    checkCodec(script, true);
    checkOpen(script);
    return 0;
}
