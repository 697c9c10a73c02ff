// SPDX-License-Identifier: GPL-3.0-or-later
// trace_overhead: what the line trace (MODPROTO_TRACE) adds to an exchange.
// Each case runs against a simulated module in this process, in rounds that
// take turns between "trace unset" and "trace into a pipe a thread reads"
// (the port is reopened for each, since the variable is looked at when a
// port opens), so both meet the same machine load. Figures are medians.
//
//   build/bin/trace_overhead [--quick]
//
// Two settings of the simulated line: with its wire time emulated (what an
// exchange costs on a real line; the target, traced <= 1.02 x unset), and
// without (the exchange is only the library's and the pseudo-terminal's CPU
// time, so the trace's own cost per exchange shows in microseconds).
//
// Unset against the code before the trace: the same binary run with the
// library of that code first on the library path,
//   LD_LIBRARY_PATH=<that build>/lib build/bin/trace_overhead
// prints the "unset" column for it (its "pipe" column then has no records).
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "modproto.h"
#include "modsim/bus.h"
#include "samples.h"
#include "timed_operations.h"

namespace {

using bench::Clock;
using bench::median;
using Microseconds = std::chrono::duration<double, std::micro>;

constexpr int kWindowMs = 100;

// The read end of a pipe, drained by a thread of its own as a monitor would.
class ReadPipe {
public:
    ReadPipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) {
            std::perror("trace_overhead: pipe");
            std::exit(2);
        }
        reader_ = std::thread([this] {
            char chunk[65536];
            while (!stop_) {
                pollfd p{fds_[0], POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = read(fds_[0], chunk, sizeof chunk);
                if (n <= 0) break;
                for (ssize_t i = 0; i < n; ++i)
                    lines_ += chunk[i] == '\n';
            }
        });
    }
    // The library may still hold its copy of the write end: the reader is
    // stopped rather than left waiting for the end of the pipe.
    ~ReadPipe() {
        stop_ = true;
        reader_.join();
        close(fds_[1]);
        close(fds_[0]);
    }
    std::string writer() const { return "fd:" + std::to_string(fds_[1]); }
    std::size_t lines() const { return lines_; }

private:
    int fds_[2] = {-1, -1};
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> lines_{0};
};

struct Case {
    const char* name;
    const char* spec;
    int protocol;
    std::function<bool(modproto_handle)> exchange;
};

struct Result {
    double unsetUs;
    double tracedUs;
    std::size_t records;
    int failed;
};

// Opens COM1 on the bus, runs `count` exchanges, closes; the exchange times.
std::vector<double> timeExchanges(const Case& c, int count, int& failed) {
    ProtocolSwitch(c.protocol);
    ProtocolInit();
    int32_t r = -1;
    const modproto_handle h = OpenPort(1, 115200, 8, 0, 1, kWindowMs, &r);
    if (r != 0) {
        std::fprintf(stderr, "trace_overhead: the library did not open the line (%d)\n", r);
        std::exit(2);
    }
    for (int i = 0; i < 3; ++i) // warm-up
        c.exchange(h);
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        failed += !c.exchange(h);
        us.push_back(Microseconds(Clock::now() - start).count());
    }
    ClosePort(h, &r);
    ProtocolDone();
    return us;
}

Result measure(const Case& c, bool wireTime, bool quick) {
    modsim::BusOptions options;
    options.wireTime = wireTime;
    modsim::Bus bus(options);
    bus.addModule(c.spec);
    bus.start();
    setenv("MODPROTO_COM1", bus.devicePath().c_str(), 1);
    ReadPipe pipe;
    // Many short rounds, so a burst of load from elsewhere meets both sides.
    const int rounds = quick ? 10 : 40;
    const int perRound = wireTime ? (quick ? 10 : 20) : (quick ? 100 : 200);
    std::vector<double> unset, traced;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which goes first, so neither always follows the other.
        for (int turn = 0; turn < 2; ++turn) {
            const bool tracing = (turn == 0) == (round % 2 == 0);
            if (tracing)
                setenv("MODPROTO_TRACE", pipe.writer().c_str(), 1);
            else
                unsetenv("MODPROTO_TRACE");
            auto times = timeExchanges(c, perRound, failed);
            auto& into = tracing ? traced : unset;
            into.insert(into.end(), times.begin(), times.end());
        }
    }
    unsetenv("MODPROTO_TRACE");
    timeExchanges(c, 0, failed); // an open without the trace lets go of the pipe
    bus.stop();
    // Let the reader catch up with what is still in the pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return {median(unset), median(traced), pipe.lines(), failed};
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const Case cases[] = {
        {"DCON ReadModuleName", "hmi@1:115200", 1,
         [](modproto_handle h) { return bench::ReadName(h, 1); }},
        {"DCON TADCReadAnalog 16 ch", "adc@2:115200", 1, bench::ReadAnalog16},
        {"MODBUS HMIReadDI", "hmi@7:115200,modbus", 2,
         [](modproto_handle h) { return bench::ReadInputs(h, 7); }},
    };
    std::printf("115200 bit/s, medians of alternating rounds; pipe: a thread reads it\n");
    std::printf("%-28s %-9s %11s %11s %9s %8s %9s  %s\n", "exchange", "line", "unset us", "pipe us",
                "pipe/unset", "+us", "records", "");
    bool met = true;
    for (bool wireTime : {true, false}) {
        for (const Case& c : cases) {
            const Result r = measure(c, wireTime, quick);
            const double ratio = r.tracedUs / r.unsetUs;
            // The target holds for exchanges as they cost on a line.
            const bool ok = !wireTime || ratio <= 1.02;
            met = met && ok && r.failed == 0;
            std::printf("%-28s %-9s %11.1f %11.1f %9.3f %8.1f %9zu  %s%s\n", c.name,
                        wireTime ? "wire time" : "no wire", r.unsetUs, r.tracedUs, ratio,
                        r.tracedUs - r.unsetUs, r.records,
                        wireTime ? (ok ? "met (<= 1.02)" : "MISSED (<= 1.02)") : "",
                        r.failed ? " (exchanges failed)" : "");
        }
    }
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, load)) std::printf("load average: %s", line);
        std::fclose(load);
    }
    return met ? 0 : 1;
}
