// SPDX-License-Identifier: GPL-3.0-or-later
// search_speed: the module search at each rate on simulated modules with the
// line time emulated (modsim --wire-time), DCON, a few modules among the 256
// addresses, some with their checksum on. For every rate one row:
//
//   quick      the quick search over 0..255 (both checksum forms), seconds
//   limit      what the line allows for that sweep: every request's time on
//              the wire, the turnaround bound after each unanswered one and
//              each answer's own time on the wire
//   ratio      quick / limit (target: at most 1.3)
//   thorough   every read at the full window, seconds - run only where it
//              is estimated below 60 s (else the estimate, marked ~), and
//              not at all with --quick
//   missed     modules the quick search did not list (target: 0)
//
//   build/bin/search_speed [--rates 9600,115200] [--quick]
//
// Exit status 1 when a row misses a target (quick within 1.3 x limit, 9600
// bit/s within 11 s, nothing missed).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "modproto.h"
#include "modsearch/library_line.h"
#include "modsearch/module_search.h"
#include "modsim/bus.h"

namespace {

constexpr int kWindowMs = 100;
constexpr int kBoundMs = modsearch::kDefaultTurnaroundMs;
constexpr double kThoroughBudgetSeconds = 60;

struct Placed {
    const char* kind;
    int address;
    bool checksum;
    const char* name;
};
constexpr Placed kModules[] = {{"hmi", 0x01, false, "OPXDISP"},
                               {"adc", 0x20, true, "QLEX-ADC"},
                               {"dio", 0x7F, false, "QLEX-DIO"},
                               {"keys", 0xC8, true, "OPXKEYS"}};

double wireSeconds(std::size_t bytes, int32_t baud) {
    return static_cast<double>(bytes) * 10 / baud;
}

// The sweep's limit: "$AAM" CR without checksum, two digits more with; a
// module answers its own form with "!AA", its name, the checksum when on, CR,
// 1 ms (the simulator's turnaround) after the request.
double limitSeconds(int32_t baud) {
    double total = 0;
    for (int address = 0; address < 256; ++address)
        for (const bool withChecksum : {false, true}) {
            total += wireSeconds(withChecksum ? 7 : 5, baud);
            const Placed* answering = nullptr;
            for (const Placed& m : kModules)
                if (m.address == address && m.checksum == withChecksum) answering = &m;
            total += answering ? 0.001 + wireSeconds(3 + std::strlen(answering->name) +
                                                         (withChecksum ? 2 : 0) + 1,
                                                     baud)
                               : kBoundMs / 1000.0;
        }
    return total;
}

double thoroughEstimate(int32_t baud) {
    return 256 * (wireSeconds(5, baud) + wireSeconds(7, baud) + 2 * kWindowMs / 1000.0);
}

struct Run {
    double seconds;
    int listed;
    bool wentThrough;
};

Run search(int32_t baud, bool thorough) {
    modsearch::SearchSettings settings;
    settings.rates = {baud};
    settings.windowMs = kWindowMs;
    settings.turnaroundMs = kBoundMs;
    settings.thorough = thorough;
    modsearch::LibraryLine line(1);
    modsearch::ModuleSearch engine(line, settings);
    const auto start = std::chrono::steady_clock::now();
    const bool wentThrough = engine.run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int listed = 0;
    for (const modsearch::FoundModule& found : engine.found())
        for (const Placed& m : kModules)
            if (found.address == m.address && found.checksum == m.checksum && found.name == m.name)
                ++listed;
    return {seconds, listed, wentThrough};
}

std::vector<int32_t> parseRates(const char* text) {
    std::vector<int32_t> rates;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');)
        rates.push_back(std::atoi(item.c_str()));
    return rates;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int32_t> rates{300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    bool quickOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quickOnly = true;
        else if (std::strcmp(argv[i], "--rates") == 0 && i + 1 < argc)
            rates = parseRates(argv[++i]);
        else {
            std::fprintf(stderr, "usage: search_speed [--rates LIST] [--quick]\n");
            return 2;
        }
    }

    std::printf("window %d ms, turnaround bound %d ms, %zu modules, addresses 0..255, DCON\n",
                kWindowMs, kBoundMs, std::size(kModules));
    std::printf("%8s  %9s  %9s  %6s  %10s  %6s\n", "baud", "quick s", "limit s", "ratio",
                "thorough s", "missed");
    bool met = true;
    for (const int32_t baud : rates) {
        modsim::BusOptions options;
        options.wireTime = true;
        modsim::Bus bus(options);
        for (const Placed& m : kModules)
            bus.addModule(std::string(m.kind) + "@" + std::to_string(m.address) + ":" +
                          std::to_string(baud) + (m.checksum ? ",crc" : ""));
        bus.start();
        setenv("MODPROTO_COM1", bus.devicePath().c_str(), 1);
        ProtocolSwitch(1);
        ProtocolInit();

        const Run quick = search(baud, false);
        const double limit = limitSeconds(baud);
        const double estimate = thoroughEstimate(baud);
        char thorough[32];
        if (quickOnly)
            std::snprintf(thorough, sizeof thorough, "-");
        else if (estimate >= kThoroughBudgetSeconds)
            std::snprintf(thorough, sizeof thorough, "~%.0f", estimate);
        else
            std::snprintf(thorough, sizeof thorough, "%.1f", search(baud, true).seconds);
        ProtocolDone();

        const int missed = static_cast<int>(std::size(kModules)) - quick.listed;
        const double ratio = quick.seconds / limit;
        const bool rowMet = quick.wentThrough && missed == 0 && ratio <= 1.3 &&
                            (baud != 9600 || quick.seconds <= 11);
        met = met && rowMet;
        std::printf("%8d  %9.2f  %9.2f  %6.2f  %10s  %6d%s\n", baud, quick.seconds, limit, ratio,
                    thorough, missed, rowMet ? "" : "  <- target missed");
        std::fflush(stdout);
    }
    return met ? 0 : 1;
}
