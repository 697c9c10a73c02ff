// exchange_speed: what an answered exchange costs next to the time its bytes
// need on the line, measured against simulated modules with the line time
// emulated, and MODBUS side by side with libmodbus on the same simulated
// panel in the same run. Prints one table and says for each row whether it
// meets its target; the exit status is 1 when one does not.
//
//   build/bin/exchange_speed [--quick]
//
// The wire limit of an exchange is (request + reply bytes) x 10 bits / baud
// plus the module's turnaround: 1 ms for DCON; for MODBUS the silence that
// ends a request frame (3.5 characters, 1.75 ms above 19200 bit/s) plus 1 ms.
// The figures are medians, so a busy machine's stray delays do not decide them.
#include <modbus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library_port.h"
#include "modproto.h"
#include "modsim/bus.h"
#include "samples.h"
#include "timed_operations.h"

namespace {

using bench::LibraryPort;
using bench::Samples;

// The read time-out the program opens its port with by default.
constexpr int kWindowMs = 100;
constexpr int kBauds[] = {9600, 19200, 115200};

double wireLimitMs(int requestBytes, int replyBytes, int baud, bool modbus) {
    const double character = 10.0 * 1000.0 / baud;
    const double frameGap = !modbus ? 0.0 : baud > 19200 ? 1.75 : 3.5 * character;
    return (requestBytes + replyBytes) * character + frameGap + 1.0;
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

// libmodbus as RTU master on a simulated line.
class LibmodbusPort {
public:
    LibmodbusPort(const SimulatedLine& line, int32_t baud, int slave)
        : ctx_(modbus_new_rtu(line.bus.devicePath().c_str(), baud, 'N', 8, 1)) {
        if (!ctx_ || modbus_set_slave(ctx_, slave) != 0 || modbus_connect(ctx_) != 0) {
            std::fprintf(stderr, "exchange_speed: libmodbus did not open the line\n");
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

int samplesFor(double wireMs, bool quick) {
    const int budgetMs = quick ? 300 : 1500;
    return std::clamp(static_cast<int>(budgetMs / wireMs), 20, quick ? 60 : 300);
}

// One answered exchange of ours, against its wire limit.
Row answered(const std::string& name, const char* spec, int protocol, int baud, double wireMs,
             const std::function<bool(modproto_handle)>& exchange, bool quick) {
    SimulatedLine line(spec);
    LibraryPort port(line.bus.devicePath(), protocol, baud, kWindowMs);
    Samples ours;
    for (int i = 0; i < 5; ++i) // warm-up: first-call costs, the module's start
        exchange(port.handle());
    for (int i = samplesFor(wireMs, quick); i > 0; --i)
        ours.time([&] { return exchange(port.handle()); });
    const double ratio = ours.median() / wireMs;
    return {name,          baud,       wireMs, ours.median(), 0, ours.mean(), "<= 1.15 x wire",
            ratio <= 1.15, ours.failed};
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
            LibraryPort port(line.bus.devicePath(), 2, baud, kWindowMs);
            uint8_t bits = 0;
            const auto read = [&] {
                int32_t r = -1;
                HMIReadDI(port.handle(), 7, &bits, 0, &r);
                return r == 0;
            };
            for (int i = 0; i < 3; ++i)
                read();
            for (int i = 0; i < perRound; ++i)
                ours.time(read);
        }
        {
            LibmodbusPort port(line, baud, 7);
            uint8_t bits[8];
            const auto read = [&] {
                return modbus_read_input_bits(port.context(), 0, 8, bits) == 8;
            };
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

// An address nobody answers: the exchange lasts one window.
Row silent(const std::string& name, const char* spec, int protocol, int baud,
           const std::function<bool(modproto_handle)>& exchange, bool quick) {
    SimulatedLine line(spec);
    LibraryPort port(line.bus.devicePath(), protocol, baud, kWindowMs);
    Samples ours;
    for (int i = quick ? 3 : 10; i > 0; --i)
        ours.time([&] { return !exchange(port.handle()); }); // silence is the expected outcome
    const double window = kWindowMs;
    const double ratio = ours.median() / window;
    return {name,
            baud,
            window,
            ours.median(),
            0,
            ours.mean(),
            "one window (<= 1.05 x)",
            ratio >= 1.0 && ratio <= 1.05,
            ours.failed};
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
    rows.push_back(silent(
        "DCON ReadModuleName, silent", "hmi@1:115200", 1, 115200,
        [](modproto_handle h) { return bench::ReadName(h, 9); }, quick));
    rows.push_back(silent(
        "MODBUS HMIReadDI, silent", "hmi@7:115200,modbus", 2, 115200,
        [](modproto_handle h) { return bench::ReadInputs(h, 9); }, quick));

    std::printf("%-28s %7s %9s %9s %10s %9s %9s  %-36s %s\n", "exchange", "baud", "wire ms",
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
        std::printf("%-28s %7d %9.2f %9.2f %10s %9.3f %9s  %-36s %s", row.exchange.c_str(),
                    row.baud, row.wireMs, row.oursMs, libmodbus, row.oursMs / row.wireMs, versus,
                    row.target.c_str(), ok ? "met" : "MISSED");
        if (row.failed) std::printf(" (%d exchanges failed)", row.failed);
        std::printf("\n");
    }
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
    std::printf("(silent rows: the wire column is the window)\n");
    // Stray delays grow with the machine's load: worth knowing beside the figures.
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, load)) std::printf("load average: %s", line);
        std::fclose(load);
    }
    return allMet ? 0 : 1;
}
