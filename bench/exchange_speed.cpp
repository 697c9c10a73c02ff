// SPDX-License-Identifier: GPL-3.0-or-later
// exchange_speed: what an answered exchange costs next to the time its bytes
// need on the line, measured against simulated modules with the line time
// emulated, and MODBUS side by side with libmodbus on the same simulated
// panel in the same run. Prints one table and says for each row whether it
// meets its target; the exit status is 1 when one does not.
//
//   build/bin/exchange_speed [--quick]
//
// The wire limit and the figures: see exchange_timing.h.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "exchange_timing.h"
#include "timed_operations.h"

namespace {

using namespace bench;

constexpr int kBauds[] = {9600, 19200, 115200};

// One answered exchange of ours on a simulated line, against its wire limit.
Row answered(const std::string& name, const char* spec, int protocol, int baud, double wireMs,
             const std::function<bool(modproto_handle)>& exchange, bool quick) {
    SimulatedLine line(spec);
    LibraryPort port(line.bus.devicePath(), protocol, baud);
    return answeredOn(name, port.handle(), baud, wireMs, 1.15, exchange, quick);
}

// HMIReadDI and libmodbus's modbus_read_input_bits(ctx, 0, 8) put the same
// request on the line; they take turns on one simulated panel, in rounds, so
// both meet the same machine load.
Row againstLibmodbus(int baud, bool quick) {
    char spec[32];
    std::snprintf(spec, sizeof spec, "hmi@7:%d,modbus", baud);
    SimulatedLine line(spec);
    const double wireMs = wireLimitMs(8, 6, baud, true);
    const int perRound = samplesFor(wireMs, quick) / 5;
    Samples ours, theirs;
    for (int round = 0; round < 5; ++round) {
        {
            LibraryPort port(line.bus.devicePath(), 2, baud);
            const auto read = [&] { return ReadInputs(port.handle(), 7); };
            for (int i = 0; i < 3; ++i)
                read();
            for (int i = 0; i < perRound; ++i)
                ours.time(read);
        }
        {
            LibmodbusPort port(line.bus.devicePath(), baud, 7);
            const auto read = [&] { return libmodbusReadsInputs(port.context()); };
            for (int i = 0; i < 3; ++i)
                read();
            for (int i = 0; i < perRound; ++i)
                theirs.time(read);
        }
    }
    const double versus = ours.median() / theirs.median();
    const double ratio = ours.median() / wireMs;
    return {"MODBUS HMIReadDI",
            baud,
            wireMs,
            ours.median(),
            theirs.median(),
            ours.mean(),
            "<= 1.15 x wire, <= 1.05 x libmodbus",
            ratio <= 1.15 && versus <= 1.05,
            ours.failed + theirs.failed};
}

// An address nobody answers. Before each timed exchange `before` runs,
// untimed: an answered exchange, after which the silent one lasts one window
// (and the request's wire time); or the silent exchange itself, after which
// the late-answer guard holds the request back until three windows after the
// last one, plus the inter-character bound (20 ms and 1.5 characters).
// `expectedMs` is that span; the row is met within 1.05 x it.
Row silent(const std::string& name, const char* spec, int protocol, int baud,
           const std::function<bool(modproto_handle)>& before,
           const std::function<bool(modproto_handle)>& exchange, double expectedMs,
           const char* target, bool quick) {
    SimulatedLine line(spec);
    LibraryPort port(line.bus.devicePath(), protocol, baud);
    Samples ours;
    for (int i = quick ? 3 : 10; i > 0; --i) {
        before(port.handle());
        ours.time([&] { return !exchange(port.handle()); }); // silence is the expected outcome
    }
    const double ratio = ours.median() / expectedMs;
    const bool met = ratio >= 1.0 && ratio <= 1.05;
    return {name, baud, expectedMs, ours.median(), 0, ours.mean(), target, met, ours.failed};
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    std::vector<Row> rows;
    char spec[32];
    for (int baud : kBauds) {
        // $01M CR (5 bytes), !01OPXDISP CR (11).
        std::snprintf(spec, sizeof spec, "hmi@1:%d", baud);
        rows.push_back(answered(
            "DCON ReadModuleName", spec, 1, baud, wireLimitMs(5, 11, baud, false),
            [](modproto_handle h) { return bench::ReadName(h, 1); }, quick));
        // #02 CR (4 bytes), ">" and 16 five-character values and CR (82).
        std::snprintf(spec, sizeof spec, "adc@2:%d", baud);
        rows.push_back(answered("DCON TADCReadAnalog 16 ch", spec, 1, baud,
                                wireLimitMs(4, 82, baud, false), bench::ReadAnalog16, quick));
        // 01 11 CRC (4 bytes), the 36-byte identity reply.
        std::snprintf(spec, sizeof spec, "hmi@7:%d,modbus", baud);
        rows.push_back(answered(
            "MODBUS ReadModuleName", spec, 2, baud, wireLimitMs(4, 36, baud, true),
            [](modproto_handle h) { return bench::ReadName(h, 7); }, quick));
        rows.push_back(againstLibmodbus(baud, quick));
    }
    const auto dconSilent = [](modproto_handle h) { return bench::ReadName(h, 9); };
    const auto modbusSilent = [](modproto_handle h) { return bench::ReadInputs(h, 9); };
    const double window = kWindowMs;
    const double guard = 3.0 * kWindowMs + 20.0 + 15.0 * 1000.0 / 115200;
    rows.push_back(silent(
        "DCON ReadModuleName, silent", "hmi@1:115200", 1, 115200,
        [](modproto_handle h) { return bench::ReadName(h, 1); }, dconSilent, window,
        "one window (<= 1.05 x)", quick));
    rows.push_back(silent(
        "MODBUS HMIReadDI, silent", "hmi@7:115200,modbus", 2, 115200,
        [](modproto_handle h) { return bench::ReadInputs(h, 7); }, modbusSilent, window,
        "one window (<= 1.05 x)", quick));
    rows.push_back(silent("DCON ReadModuleName, silent again", "hmi@1:115200", 1, 115200,
                          dconSilent, dconSilent, guard, "three windows, the bound (<= 1.05 x)",
                          quick));
    rows.push_back(silent("MODBUS HMIReadDI, silent again", "hmi@7:115200,modbus", 2, 115200,
                          modbusSilent, modbusSilent, guard, "three windows, the bound (<= 1.05 x)",
                          quick));

    bool allMet = printRows(rows);
    // The oscilloscope's rate: 16-channel reads at 115200 bit/s one after
    // another, with the default window.
    for (const Row& row : rows) {
        if (row.exchange != "DCON TADCReadAnalog 16 ch" || row.baud != 115200) continue;
        const double perSecond = 1000.0 / row.oursMeanMs;
        allMet = allMet && perSecond >= 100;
        std::printf("\n16-channel analog reads at 115200 bit/s, %d ms window: %.0f per second "
                    "(target >= 100) %s\n",
                    kWindowMs, perSecond, perSecond >= 100 ? "met" : "MISSED");
    }
    std::printf("(silent rows: the wire column is the window; silent-again rows: the late-answer "
                "guard's span)\n");
    printLoadAverage();
    return allMet ? 0 : 1;
}
