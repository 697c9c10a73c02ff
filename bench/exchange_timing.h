// SPDX-License-Identifier: GPL-3.0-or-later
// What the exchange-time benchmarks share: the wire limit of an exchange,
// samples and their median, simulated lines with the line time emulated, the
// library's and libmodbus's ports, and the table both print.
//
// The wire limit of an exchange is (request + reply bytes) x 10 bits / baud
// plus the module's turnaround: 1 ms for DCON; for MODBUS the silence that
// ends a request frame (3.5 characters, 1.75 ms above 19200 bit/s) plus 1 ms.
// The figures are medians, so a busy machine's stray delays do not decide them.
#pragma once

#include <modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "modproto.h"
#include "library_port.h"
#include "modsim/bus.h"
#include "samples.h"

namespace bench {

inline constexpr int kWindowMs = kProgramWindowMs;

inline double wireLimitMs(int requestBytes, int replyBytes, int baud, bool modbus) {
    const double character = 10.0 * 1000.0 / baud;
    const double frameGap = !modbus ? 0.0 : baud > 19200 ? 1.75 : 3.5 * character;
    return (requestBytes + replyBytes) * character + frameGap + 1.0;
}

inline int samplesFor(double wireMs, bool quick) {
    const int budgetMs = quick ? 300 : 1500;
    return std::clamp(static_cast<int>(budgetMs / wireMs), 20, quick ? 60 : 300);
}

// A started bus with one module, line time emulated.
struct SimulatedLine {
    explicit SimulatedLine(const char* spec)
        : bus([] {
              modsim::BusOptions options;
              options.wireTime = true;
              return options;
          }()) {
        bus.addModule(spec);
        bus.start();
    }
    modsim::Bus bus;
};

// libmodbus as RTU master on a local device.
class LibmodbusPort {
public:
    LibmodbusPort(const std::string& device, int32_t baud, int slave)
        : ctx_(modbus_new_rtu(device.c_str(), baud, 'N', 8, 1)) {
        if (!ctx_ || modbus_set_slave(ctx_, slave) != 0 || modbus_connect(ctx_) != 0) {
            std::fprintf(stderr, "libmodbus did not open %s\n", device.c_str());
            std::exit(2);
        }
    }
    ~LibmodbusPort() {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    LibmodbusPort(const LibmodbusPort&) = delete;
    LibmodbusPort& operator=(const LibmodbusPort&) = delete;
    modbus_t* context() const { return ctx_; }

private:
    modbus_t* ctx_;
};

// libmodbus's read of the panel's eight inputs: the same request on the line
// as the library's HMIReadDI (bench::ReadInputs).
inline bool libmodbusReadsInputs(modbus_t* context) {
    uint8_t bits[8];
    return modbus_read_input_bits(context, 0, 8, bits) == 8;
}

struct Row {
    std::string exchange;
    int baud;
    double wireMs;
    double oursMs;
    double libmodbusMs; // 0: not measured
    double oursMeanMs;
    std::string target;
    bool met;
    int failed;
};

// One answered exchange of ours on an open port, against its wire limit:
// met when the median stays within `limit` times it.
inline Row answeredOn(const std::string& name, modproto_handle h, int baud, double wireMs,
                      double limit, const std::function<bool(modproto_handle)>& exchange,
                      bool quick) {
    Samples ours;
    for (int i = 0; i < 5; ++i) // warm-up: first-call costs, the module's start
        exchange(h);
    for (int i = samplesFor(wireMs, quick); i > 0; --i)
        ours.time([&] { return exchange(h); });
    char target[32];
    std::snprintf(target, sizeof target, "<= %.2f x wire", limit);
    return {name,       baud,        wireMs, ours.median(),
            0,          ours.mean(), target, ours.median() <= limit * wireMs,
            ours.failed};
}

// Prints the rows as one table; true when every row met its target with no
// failed exchange.
inline bool printRows(const std::vector<Row>& rows) {
    std::printf("%-36s %7s %9s %9s %10s %9s %9s  %-36s %s\n", "exchange", "baud", "wire ms",
                "ours ms", "libmodbus", "ours/wire", "ours/lmb", "target", "");
    bool allMet = true;
    for (const Row& row : rows) {
        char libmodbus[16] = "-", versus[16] = "-";
        if (row.libmodbusMs > 0) {
            std::snprintf(libmodbus, sizeof libmodbus, "%.2f", row.libmodbusMs);
            std::snprintf(versus, sizeof versus, "%.3f", row.oursMs / row.libmodbusMs);
        }
        const bool ok = row.met && row.failed == 0;
        allMet = allMet && ok;
        std::printf("%-36s %7d %9.2f %9.2f %10s %9.3f %9s  %-36s %s", row.exchange.c_str(),
                    row.baud, row.wireMs, row.oursMs, libmodbus, row.oursMs / row.wireMs, versus,
                    row.target.c_str(), ok ? "met" : "MISSED");
        if (row.failed) std::printf(" (%d exchanges failed)", row.failed);
        std::printf("\n");
    }
    return allMet;
}

// Stray delays grow with the machine's load: worth knowing beside the figures.
inline void printLoadAverage() {
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, load)) std::printf("load average: %s", line);
        std::fclose(load);
    }
}

} // namespace bench
