// SPDX-License-Identifier: GPL-3.0-or-later
// network_exchange_speed: what an answered exchange costs over a network line
// - ser2net on 127.0.0.1 in front of a simulated module with the line time
// emulated at 115200 bit/s, as an RFC 2217 port and as a raw TCP port -
// next to the time its bytes need on the serial line (target <= 1.25 x), and
// MODBUS HMIReadDI over the network line side by side with libmodbus on a
// local pseudo-terminal in the same run (rounds taking turns, so both meet
// the same machine load). Prints one table; the exit status is 1 when a row
// misses its target, 2 when ser2net cannot be started.
//
//   build/bin/network_exchange_speed [--quick]
//
// The wire limit and the figures: see exchange_timing.h.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exchange_timing.h"
#include "ser2net_server.h"
#include "timed_operations.h"

namespace {

using namespace bench;

constexpr int kBaud = 115200;
constexpr double kLimit = 1.25;

enum class Form { Rfc2217, RawTcp };

const char* formName(Form form) {
    return form == Form::Rfc2217 ? "rfc2217" : "tcp";
}

// A simulated line with ser2net in front of it.
struct NetworkLine {
    explicit NetworkLine(const char* spec) : line(spec), server(line.bus.devicePath(), kBaud) {
        if (!server.running()) {
            std::fprintf(stderr, "network_exchange_speed: %s\n", server.failure().c_str());
            std::exit(2);
        }
    }
    std::string address(Form form) const {
        return form == Form::Rfc2217 ? server.rfc2217Address() : server.tcpAddress();
    }
    SimulatedLine line;
    testsupport::Ser2netServer server;
};

Row answered(const char* what, const char* spec, int protocol, Form form, double wireMs,
             const std::function<bool(modproto_handle)>& exchange, bool quick) {
    NetworkLine network(spec);
    LibraryPort port(network.address(form), protocol, kBaud);
    return answeredOn(std::string(what) + " via " + formName(form), port.handle(), kBaud, wireMs,
                      kLimit, exchange, quick);
}

// The library over the network line and libmodbus on a local line of its
// own, each with the same panel, in rounds.
Row againstLocalLibmodbus(Form form, bool quick) {
    const char* spec = "hmi@7:115200,modbus";
    NetworkLine network(spec);
    SimulatedLine local(spec);
    LibraryPort ours(network.address(form), 2, kBaud);
    LibmodbusPort theirs(local.bus.devicePath(), kBaud, 7);
    const double wireMs = wireLimitMs(8, 6, kBaud, true);
    const int perRound = samplesFor(wireMs, quick) / 5;
    Samples oursSamples, theirSamples;
    for (int i = 0; i < 3; ++i) {
        ReadInputs(ours.handle(), 7);
        libmodbusReadsInputs(theirs.context());
    }
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < perRound; ++i)
            oursSamples.time([&] { return ReadInputs(ours.handle(), 7); });
        for (int i = 0; i < perRound; ++i)
            theirSamples.time([&] { return libmodbusReadsInputs(theirs.context()); });
    }
    char target[48];
    std::snprintf(target, sizeof target, "<= %.2f x wire (libmodbus: local)", kLimit);
    return {std::string("MODBUS HMIReadDI via ") + formName(form),
            kBaud,
            wireMs,
            oursSamples.median(),
            theirSamples.median(),
            oursSamples.mean(),
            target,
            oursSamples.median() <= kLimit * wireMs,
            oursSamples.failed + theirSamples.failed};
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::vector<Row> rows;
    for (Form form : {Form::Rfc2217, Form::RawTcp}) {
        // $01M CR (5 bytes), !01OPXDISP CR (11).
        rows.push_back(answered(
            "DCON ReadModuleName", "hmi@1:115200", 1, form, wireLimitMs(5, 11, kBaud, false),
            [](modproto_handle h) { return ReadName(h, 1); }, quick));
        // #02 CR (4 bytes), ">" and 16 five-character values and CR (82).
        rows.push_back(answered("DCON TADCReadAnalog 16 ch", "adc@2:115200", 1, form,
                                wireLimitMs(4, 82, kBaud, false), ReadAnalog16, quick));
        // 01 11 CRC (4 bytes), the 36-byte identity reply.
        rows.push_back(answered(
            "MODBUS ReadModuleName", "hmi@7:115200,modbus", 2, form,
            wireLimitMs(4, 36, kBaud, true), [](modproto_handle h) { return ReadName(h, 7); },
            quick));
        rows.push_back(againstLocalLibmodbus(form, quick));
    }
    const bool allMet = printRows(rows);
    printLoadAverage();
    return allMet ? 0 : 1;
}
