// SPDX-License-Identifier: GPL-3.0-or-later
// modctl_speed: what running modctl as a program costs next to the library's
// own exchanges, on simulated modules with the line time emulated at
// 115200 bit/s. Prints one table and says for each row whether it meets its
// target; the exit status is 1 when one does not.
//
//   build/bin/modctl_speed [--quick]
//
//  - `modctl info` (process start-up, line open, four exchanges, exit) against
//    the same four exchanges in this process: at most 1.5 times as long
//    (medians), so a script calling it in a loop is not ruled by start-up;
//  - `modctl ai 0 15 --every 0 --count N`: reads per second against the
//    library's own 16-channel reads in this process: at least 95 %.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "modproto.h"
#include "modsim/bus.h"
#include "samples.h"
#include "timed_operations.h"

extern char** environ;

namespace {

constexpr int32_t kBaud = 115200;
constexpr int kWindowMs = 100;

// Runs the program to its end with its output thrown away; whether it
// exited with 0.
bool runQuietly(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In this process: the exchanges alone, the port already open.
struct LibraryFigures {
    bench::Samples identity; // one `info`'s exchanges per sample
    double analogReadsPerSecond = 0;
    int analogFailed = 0;
};

LibraryFigures measureLibrary(const std::string& device, int rounds, int analogReads) {
    setenv("MODPROTO_COM1", device.c_str(), 1);
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t r = -1;
    const modproto_handle h = OpenPort(1, kBaud, 8, 0, 1, kWindowMs, &r);
    LibraryFigures figures;
    if (r != 0) {
        std::fprintf(stderr, "the library did not open %s (%d)\n", device.c_str(), r);
        std::exit(2);
    }
    for (int i = 0; i < rounds; ++i)
        figures.identity.time([&] { return bench::ReadIdentity(h, 1); });
    const auto start = bench::Clock::now();
    for (int i = 0; i < analogReads; ++i)
        figures.analogFailed += !bench::ReadAnalog16(h);
    figures.analogReadsPerSecond =
        analogReads / std::chrono::duration<double>(bench::Clock::now() - start).count();
    ClosePort(h, &r); // the programs run next need the line
    ProtocolDone();
    unsetenv("MODPROTO_COM1");
    return figures;
}

// CPU time (user + system) the finished child processes have used, in ms.
double childCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

void row(const char* what, double ours, double reference, const char* unit, const char* target,
         bool met) {
    std::printf("%-44s %10.2f %10.2f %-6s %-10s %s\n", what, ours, reference, unit, target,
                met ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 10 : 40;
    const int analogReads = quick ? 200 : 1000;
    const std::string modctl = (std::filesystem::path(argv[0]).parent_path() / "modctl").string();

    modsim::BusOptions options;
    options.wireTime = true;
    modsim::Bus bus(options);
    bus.addModule("hmi@1:115200");
    bus.addModule("adc@2:115200");
    bus.start();
    const std::string device = bus.devicePath();
    const std::string baud = std::to_string(kBaud);

    const LibraryFigures library = measureLibrary(device, rounds, analogReads);

    bench::Samples info;
    const double cpuBefore = childCpuMs();
    for (int i = 0; i < rounds; ++i)
        info.time([&] { return runQuietly({modctl, "--port", device, "--baud", baud, "info"}); });
    // What the process itself costs, apart from waiting for the line and for
    // a CPU on a busy machine.
    const double infoCpuMs = (childCpuMs() - cpuBefore) / rounds;

    bench::Samples analog;
    analog.time([&] {
        return runQuietly({modctl, "--port", device, "--baud", baud, "--address", "2", "ai", "0",
                           "15", "--every", "0", "--count", std::to_string(analogReads)});
    });
    const double toolReadsPerSecond = analogReads / (analog.median() / 1000.0);

    std::printf("modctl against the library alone, %d bit/s, line time emulated%s\n", kBaud,
                quick ? " (quick)" : "");
    std::printf("%-44s %10s %10s %-6s %-10s\n", "", "modctl", "library", "", "target");
    const double ratio = info.median() / library.identity.median();
    row("info: process + exchanges vs exchanges (median)", info.median(), library.identity.median(),
        "ms", "<= 1.5x", ratio <= 1.5);
    std::printf("%-44s %10.2fx\n", "  ratio", ratio);
    std::printf("%-44s %10.2f ms\n", "  CPU time of one modctl info (user + system)", infoCpuMs);
    const double share = toolReadsPerSecond / library.analogReadsPerSecond;
    row("ai 0..15 --every 0: reads per second", toolReadsPerSecond, library.analogReadsPerSecond,
        "1/s", ">= 95%", share >= 0.95);
    std::printf("%-44s %9.1f%%\n", "  share", share * 100.0);
    const int failed = info.failed + analog.failed + library.identity.failed + library.analogFailed;
    if (failed != 0) std::printf("failed runs or exchanges: %d\n", failed);
    return ratio <= 1.5 && share >= 0.95 && failed == 0 ? 0 : 1;
}
