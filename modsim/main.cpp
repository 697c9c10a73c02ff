// SPDX-License-Identifier: GPL-3.0-or-later
// modsim: simulated modules on a pseudo-terminal.
//
//   modsim [--link PATH] [--wire-time] [--reply-pause MS] [--show] [--local-echo]
//          [--tap PATH [--tap-chunks]]
//   kind@address[:baud][,crc][,modbus][,small][,nocfg][,turnaround=MS]...
//
// The first line of output is the device path to open; then the modules, one
// a line. Commands are read from standard input (type "help"); SIGINT or
// SIGTERM stops the simulator cleanly.
//
// Exit status (sysexits, as modctl's): 0 stopped, 64 a bad command line
// (EX_USAGE), 71 the bus could not be set up (EX_OSERR: no pseudo-terminal,
// no link).
#include <package_version.h>
#include <poll.h>
#include <sysexits.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "console.h"
#include "console_input.h"
#include "modsim/bus.h"
#include "state_report.h"

namespace {

// Set by the signal handler and by the console when a command ends the session; the main loop
// checks it at least every 100 ms.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) {
    stopRequested = 1;
}

// Ends with the console's own command help, so options and commands appear in one listing.
void usage(std::ostream& out) {
    out << "usage: modsim [--link PATH] [--wire-time] [--reply-pause MS] [--show] [--local-echo] "
           "[--tap PATH [--tap-chunks]] MODULE...\n"
           "  MODULE is kind@address[:baud][,crc][,modbus][,small][,nocfg][,turnaround=MS]\n"
           "    kinds: hmi (OPXDISP), keys (OPXKEYS), adc (QLEX-ADC), dio (QLEX-DIO), dac (7024)\n"
           "    address 0..255 (0x.. for hexadecimal), baud 300..115200 (default 9600)\n"
           "    crc     DCON checksum on         modbus  panel with MODBUS RTU firmware\n"
           "    small   MODBUS panel with 2x16 display   nocfg  dio without $AADC\n"
           "    turnaround=MS  a slow module: each reply starts MS ms (0..10000) after\n"
           "            its request (with or without --wire-time)\n"
           "  --link PATH   make a symbolic link PATH to the device\n"
           "  --wire-time   pace requests and replies like a real line at the module's rate\n"
           "  --reply-pause MS  stop every reply for MS milliseconds after its first half\n"
           "  --show        print a panel's display whenever it changes\n"
           "  --local-echo  play an RS-485 converter with local echo: every byte sent\n"
           "                comes back ahead of the modules' replies (with --wire-time\n"
           "                while the request goes out); modules may be left out\n"
           "  --echo        the same as --local-echo\n"
           "  --tap PATH    a second device, linked at PATH, that hears every request and\n"
           "                reply on the bus as a listen-only adapter would (paced by\n"
           "                --wire-time); nothing written to it reaches the bus\n"
           "  --tap-chunks  the tap hands bytes over in random bursts of 1 to 64 bytes\n"
           "                after random pauses of up to 10 ms, as a USB adapter does\n"
           "  --version     print the version and exit\n"
           "The first output line is the device path. Then commands on standard input:\n"
        << modsim::Console::help();
}

} // namespace

int main(int argc, char** argv) {
    modsim::BusOptions options;
    bool show = false;
    std::vector<std::string> specs;
    // An option that needs a value matches only when one follows; a trailing --link falls through
    // to the unknown-option branch.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (arg == "--version") {
            std::cout << "modsim " MODTEST_PACKAGE_VERSION "\n";
            return 0;
        } else if (arg == "--link" && i + 1 < argc) {
            options.linkPath = argv[++i];
        } else if (arg == "--wire-time") {
            options.wireTime = true;
        } else if (arg == "--reply-pause" && i + 1 < argc) {
            const char* text = argv[++i];
            char* end = nullptr;
            const long ms = std::strtol(text, &end, 10);
            // The whole argument must be a decimal number, so "5ms", "" and values outside 0 to
            // 10000 are refused.
            if (end == text || *end != '\0' || ms < 0 || ms > 10000) {
                std::cerr << "modsim: --reply-pause takes 0 to 10000 ms\n";
                return EX_USAGE;
            }
            options.replyPause = std::chrono::milliseconds(ms);
        } else if (arg == "--show") {
            show = true;
        } else if (arg == "--local-echo" || arg == "--echo") {
            options.echo = true;
        } else if (arg == "--tap" && i + 1 < argc) {
            options.tapLinkPath = argv[++i];
        } else if (arg == "--tap-chunks") {
            options.tapChunks = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "modsim: unknown option " << arg << "\n";
            usage(std::cerr);
            return EX_USAGE;
        } else {
            // Anything not starting with '-' is taken as a module description, an empty argument
            // included.
            specs.push_back(arg);
        }
    }
    // With local echo alone the bus works as a loop-back and needs no modules.
    if (specs.empty() && !options.echo) {
        usage(std::cerr);
        return EX_USAGE;
    }
    if (options.tapChunks && options.tapLinkPath.empty()) {
        std::cerr << "modsim: --tap-chunks needs --tap PATH\n";
        return 2;
    }

    // Modules are added before start(), so the list printed after it is complete.
    modsim::Bus bus(options);
    try {
        for (const auto& spec : specs)
            bus.addModule(spec);
    } catch (const std::exception& e) {
        std::cerr << "modsim: " << e.what() << "\n";
        return EX_USAGE;
    }
    std::mutex outputLock; // the bus thread prints too (--show)
    if (show) {
        // Set before start(); it runs on the bus thread and takes outputLock so that a display
        // dump never interleaves with console output.
        bus.setDisplayListener([&](modsim::Bus::ModuleId id) {
            const modsim::ModuleState s = bus.state(id);
            // Modules without a display (rows 0) print nothing.
            if (s.rows == 0) return;
            std::lock_guard lock(outputLock);
            std::cout << "module " << id << " (" << modsim::formatModuleArgs(modsim::currentArgs(s))
                      << "):\n"
                      << modsim::displayReport(s) << std::flush;
        });
    }
    try {
        bus.start();
    } catch (const std::exception& e) {
        std::cerr << "modsim: " << e.what() << "\n";
        return EX_OSERR;
    }
    // The handlers only set the flag; the loop below notices it and then stops the bus.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // A reader that goes away (a script that took the device path and closed
    // the pipe) must not end the bus.
    std::signal(SIGPIPE, SIG_IGN);
    {
        std::lock_guard lock(outputLock);
        // The device path must be the first output line, written before any console reply.
        std::cout << bus.devicePath() << "\n";
        for (modsim::Bus::ModuleId id = 0; id < bus.moduleCount(); ++id)
            std::cout << modsim::moduleListLine(id, bus.state(id));
        std::cout << std::flush;
    }

    std::ostringstream reply;
    // The console writes into a string buffer, which showReply copies to standard output under the
    // lock and then empties.
    modsim::Console console(bus, reply);
    const auto showReply = [&] {
        std::lock_guard lock(outputLock);
        std::cout << reply.str() << std::flush;
        reply.str({});
    };
    modsim::ConsoleInput input(
        [&](const std::string& line) {
            // execute returns false for a command that ends the session, and its reply is still
            // shown before the loop stops.
            const bool goOn = console.execute(line);
            showReply();
            if (!goOn) stopRequested = 1;
        },
        [&] {
            reply << "error: line longer than " << modsim::ConsoleInput::kMaxLineLength
                  << " bytes, skipped\n";
            showReply();
        });
    bool inputOpen = true;
    while (!stopRequested) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // After end of input the simulator keeps serving until a signal.
        if (poll(&p, inputOpen ? 1 : 0, 100) <= 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
        char buffer[512];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error closes input for good, while the bus keeps running.
        if (n <= 0) {
            inputOpen = false;
            continue;
        }
        input.feed(buffer, static_cast<std::size_t>(n));
    }
    // Stopping here ends the bus thread while outputLock, which its listener uses, still exists;
    // the locals are destroyed in reverse order, so outputLock would go before bus.
    bus.stop();
    return 0;
}
