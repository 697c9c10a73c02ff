// SPDX-License-Identifier: GPL-3.0-or-later
// echo_overhead: what echo suppression costs an answered exchange. The same
// exchange runs on two simulated lines with their wire time emulated: one
// without echo, the port opened as usual, and one whose converter echoes
// every byte (--local-echo), the port opened with MODPROTO_ECHO1=1. On a real
// bus the echo is on the wire while the request goes out, so it takes no
// extra time; what is left is reading the echo back and comparing it. The
// two take turns in short rounds, so both meet the same machine load.
// Figures are medians; the target is echo <= 1.05 x plain.
//
//   build/bin/echo_overhead [--quick]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "library_port.h"
#include "modproto.h"
#include "modsim/bus.h"
#include "samples.h"
#include "timed_operations.h"

namespace {

// An answered exchange ends at its reply, so the window only has to outlast
// the longest one (16 analog channels at 9600 bit/s, 91 ms) with room for a
// busy machine's stray delays.
constexpr int kWindowMs = 250;
constexpr double kTarget = 1.05;

struct Case {
    const char* name;
    const char* module; // kind@address, the rate is added
    int protocol;
    std::function<bool(modproto_handle)> exchange;
};

// A started bus with one module at `baud`, wire time emulated.
class TimedBus {
public:
    TimedBus(const Case& c, int baud, bool echo) : bus_(options(echo)) {
        bus_.addModule(std::string(c.module) + ":" + std::to_string(baud) +
                       (c.protocol == 2 ? ",modbus" : ""));
        bus_.start();
    }
    std::string device() const { return bus_.devicePath(); }

private:
    static modsim::BusOptions options(bool echo) {
        modsim::BusOptions o;
        o.wireTime = true;
        o.echo = echo;
        return o;
    }
    modsim::Bus bus_;
};

// `count` timed exchanges on a port opened with echo suppression as `echo`.
void timeRound(const Case& c, const std::string& device, int baud, bool echo, int count,
               bench::Samples& into) {
    if (echo)
        setenv("MODPROTO_ECHO1", "1", 1);
    else
        unsetenv("MODPROTO_ECHO1");
    bench::LibraryPort port(device, c.protocol, baud, kWindowMs);
    for (int i = 0; i < 2; ++i) // warm-up
        c.exchange(port.handle());
    for (int i = 0; i < count; ++i)
        into.time([&] { return c.exchange(port.handle()); });
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const Case cases[] = {
        {"DCON ReadModuleName", "hmi@1", 1,
         [](modproto_handle h) { return bench::ReadName(h, 1); }},
        {"DCON TADCReadAnalog 16 ch", "adc@2", 1, bench::ReadAnalog16},
        {"MODBUS HMIReadDI", "hmi@7", 2, [](modproto_handle h) { return bench::ReadInputs(h, 7); }},
        {"MODBUS ReadModuleName", "hmi@7", 2,
         [](modproto_handle h) { return bench::ReadName(h, 7); }},
    };
    std::printf("answered exchanges, wire time emulated, medians of alternating rounds\n");
    std::printf("%-28s %7s %10s %10s %9s %9s  %s\n", "exchange", "baud", "plain ms", "echo ms",
                "echo/plain", "+us", "");
    bool allMet = true;
    for (const int baud : {115200, 9600}) {
        for (const Case& c : cases) {
            const TimedBus plainLine(c, baud, false), echoingLine(c, baud, true);
            const int rounds = quick ? 6 : 20;
            const int perRound = baud == 9600 ? (quick ? 5 : 10) : (quick ? 10 : 25);
            bench::Samples plain, echoed;
            for (int round = 0; round < rounds; ++round) {
                // Alternate which goes first, so neither always follows the other.
                const bool echoFirst = round % 2 == 1;
                timeRound(c, echoFirst ? echoingLine.device() : plainLine.device(), baud, echoFirst,
                          perRound, echoFirst ? echoed : plain);
                timeRound(c, echoFirst ? plainLine.device() : echoingLine.device(), baud,
                          !echoFirst, perRound, echoFirst ? plain : echoed);
            }
            const double ratio = echoed.median() / plain.median();
            const bool ok = ratio <= kTarget && plain.failed == 0 && echoed.failed == 0;
            allMet = allMet && ok;
            std::printf("%-28s %7d %10.3f %10.3f %9.3f %9.1f  %s", c.name, baud, plain.median(),
                        echoed.median(), ratio, (echoed.median() - plain.median()) * 1000.0,
                        ok ? "met (<= 1.05)" : "MISSED (<= 1.05)");
            if (plain.failed || echoed.failed)
                std::printf(" (%d plain, %d echo exchanges failed)", plain.failed, echoed.failed);
            std::printf("\n");
        }
    }
    unsetenv("MODPROTO_ECHO1");
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, load)) std::printf("load average: %s", line);
        std::fclose(load);
    }
    return allMet ? 0 : 1;
}
