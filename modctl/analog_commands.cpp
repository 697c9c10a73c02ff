// SPDX-License-Identifier: GPL-3.0-or-later
// Analog input modules (channels, setpoints, the intelligent mode) and the
// analog output module.
#include "arguments.h"
#include "commands.h"
#include "exit_codes.h"
#include "termination.h"
#include "time_stamp.h"

#include <tracedecode/frame_text.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

namespace modctl {

namespace {

struct AnalogArgs {
    uint8_t first = 0;
    uint8_t last = 15;
    int every = -1; // ms between reads; -1: read once
    long long count = -1;
    bool csv = false;
    bool noHeader = false;
};

// One read of channels first..last printed as one row; the result code.
int32_t readAnalogRow(Session& session, modproto_handle h, const AnalogArgs& a) {
    // Sized to the library's channel maximum. `count` comes back with how many values the reply
    // held, which can be fewer than LAST-FIRST+1, so only the first `count` entries are read
    // below.
    std::array<int16_t, MODPROTO_ANALOG_MAX> values{};
    uint8_t count = 0;
    const int32_t result = call([&](int32_t* r) {
        TADCReadAnalog(h, session.address(), values.data(), a.first, a.last, &count,
                       session.checksum(), r);
    });
    // The stamp is taken after the exchange ends, so it marks when the values arrived. The JSON
    // row, the text line and the error line all use it.
    const std::string stamp = timeStampNow();
    // A JSON row is printed even when the read fails, with an empty values array and the result
    // set by Output::setResult. Text and CSV print a row only on success.
    if (session.output.json()) {
        nlohmann::json row{{"command", "ai"},
                           {"address", session.address()},
                           {"time", stamp},
                           {"first", a.first},
                           {"values", nlohmann::json::array()}};
        if (result == MODPROTO_OK)
            for (int i = 0; i < count; ++i)
                row["values"].push_back(values[static_cast<std::size_t>(i)]);
        Output::setResult(row, result);
        Output::printJson(row);
    } else if (result == MODPROTO_OK) {
        std::string line = stamp;
        const char separator = a.csv ? ',' : ' ';
        // Each value follows the stamp after one separator. With --csv, FIRST 2, LAST 5 and a
        // reply of 3 values, the row is "stamp,v2,v3,v4,". The loop below adds the one trailing
        // comma so the column count matches the header.
        for (int i = 0; i < count; ++i)
            (line += separator) += std::to_string(values[static_cast<std::size_t>(i)]);
        // A channel the reply did not deliver stays an empty CSV field.
        if (a.csv)
            for (int i = count; i <= a.last - a.first; ++i)
                line += separator;
        // The flush makes each periodic row appear as it is read, even when standard output is a
        // pipe or a file.
        std::cout << line << '\n' << std::flush;
    }
    // In every output form, failures go to standard error, so the rows on standard output keep one
    // shape.
    if (result != MODPROTO_OK)
        std::cerr << "modctl: ai: " << stamp << ": " << resultMeaning(result) << " (result "
                  << result << ")\n";
    return result;
}

void addAnalogInputs(CLI::App& app, Session& session) {
    // The arguments live in a shared_ptr that the callback captures. CLI11 fills them during
    // parsing, and they outlive this function.
    auto a = std::make_shared<AnalogArgs>();
    auto* ai = app.add_subcommand(
        "ai", "Read analog input channels FIRST..LAST, once or every MS milliseconds; one "
              "time-stamped line per read");
    addNumber(*ai, "FIRST", a->first, 0, 16, "First channel (default 0)");
    addNumber(*ai, "LAST", a->last, 0, 16, "Last channel (default 15)");
    addNumber(*ai, "--every", a->every, 0, 86400000,
              "Read every MS milliseconds (0: back to back)");
    addNumber(*ai, "--count", a->count, 1, 1000000000,
              "Stop after N reads (default: one read; with --every, until interrupted)");
    ai->add_flag("--csv", a->csv,
                 "CSV: a header line (unless standard output is a file that already holds "
                 "rows), then time,value,value,...");
    ai->add_flag("--no-header", a->noHeader, "CSV without its header line");
    ai->callback([&session, a] {
        // Each bound is range-checked on its own when parsed, so the order of the two is only
        // checked here, once both are known.
        if (a->last < a->first)
            throw CLI::ValidationError("LAST", "must not be below FIRST (" +
                                                   std::to_string(a->first) + ")");
        session.output.begin("ai", session.address());
        const auto h = session.line();
        // With no line handle there is nothing to read, and the callback ends before any header or
        // row.
        if (!h) return;
        // The header is for CSV only, never alongside JSON, and only when csvHeaderWanted agrees
        // given --no-header. FIRST 2, LAST 4 gives "time,ch2,ch3,ch4".
        if (a->csv && !session.output.json() && Output::csvHeaderWanted(a->noHeader)) {
            std::string header = "time";
            for (int channel = a->first; channel <= a->last; ++channel)
                header += ",ch" + std::to_string(channel);
            std::cout << header << '\n';
        }
        // No options gives 1 read. --every 500 alone gives -1, which reads until interrupted.
        // --count 3 gives 3 reads, back to back when --every is absent.
        const long long reads = a->count > 0 ? a->count : a->every < 0 ? 1 : -1;
        // An absent --every (-1) is clamped to a zero period.
        const auto period = std::chrono::milliseconds(std::max(a->every, 0));
        auto next = std::chrono::steady_clock::now();
        for (long long n = 0; reads < 0 || n < reads; ++n) {
            if (n > 0) {
                // A steady pace; after a read that overran its period the
                // next starts at once, without a burst to catch up.
                next = std::max(next + period, std::chrono::steady_clock::now());
                if (!waitUntil(next)) break; // a signal, or output nobody takes
            }
            const int32_t result = readAnalogRow(session, *h, *a);
            session.fail(exitCodeFor(result));
            // Any other failure leaves the loop running, so a periodic read carries on past one
            // bad exchange.
            if (exitCodeFor(result) == kExitPort || result == MODPROTO_NOT_SUPPORTED ||
                result == MODPROTO_BAD_ARGUMENT)
                break; // no later read could do better
        }
    });
}

void addSetpoints(CLI::App& app, Session& session) {
    struct Args {
        uint8_t setpoint = 0, channel = 0, mode = 0, port = 0, bit = 0, action = 1, on = 0;
        int16_t threshold = 0;
        bool second = false;
    };
    // One Args serves get, set, enable and intelligent. A field is meaningful only to the
    // subcommand that parsed it.
    auto a = std::make_shared<Args>();
    auto* setpoint = app.add_subcommand("setpoint", "The analog input module's setpoints");
    // Exactly one of get, set, enable or clear must follow "setpoint".
    setpoint->require_subcommand(1);

    auto* get = setpoint->add_subcommand("get", "Read one setpoint");
    addNumber(*get, "SETPOINT", a->setpoint, 0, 15, "Setpoint")->required();
    get->callback([&session, a] {
        runModuleOperation(session, "setpoint get", [&](modproto_handle h) {
            // `number` starts as the requested setpoint and is passed by pointer, but the output
            // reports a->setpoint, not what the library leaves in `number`.
            uint8_t number = a->setpoint, channel = 0, mode = 0, port = 0, bit = 0, action = 0,
                    enabled = 0, shortReply = 0;
            int16_t threshold = 0;
            const int32_t result = call([&](int32_t* r) {
                ADCGetIntellect(h, session.address(), &number, &channel, &threshold, &mode, &port,
                                &bit, &action, &enabled, &shortReply, session.checksum(), r);
            });
            Output& out = session.output;
            // The setpoint is added before the result check, so a failed read still names which
            // setpoint it was.
            out.add("setpoint", a->setpoint);
            if (result != MODPROTO_OK) return result;
            // A nonzero shortReply is reported only as "empty", with none of the fields below.
            if (shortReply) {
                out.add("empty", true);
                return result;
            }
            out.add("channel", channel);
            out.add("threshold", threshold);
            out.add("mode", mode);
            // Port 0 prints "A" and any other value "B", the reverse of the --output-port mapping
            // A=0, B=1.
            out.add("output_port", port == 0 ? "A" : "B");
            out.add("bit", bit);
            out.add("action", action ? "set" : "clear");
            out.add("enabled", enabled != 0);
            return result;
        });
    });

    auto* set = setpoint->add_subcommand("set", "Define one setpoint");
    addNumber(*set, "SETPOINT", a->setpoint, 0, 15, "Setpoint")->required();
    addNumber(*set, "--channel", a->channel, 0, 15, "Input channel")->required();
    addNumber(*set, "--threshold", a->threshold, -8192, 8192, "Threshold")->required();
    addNumber(*set, "--mode", a->mode, 0, 3, "Comparison mode")->required();
    // A or B is accepted in either case and stored as 0 or 1. Any other text is rejected. The
    // --action map below, by contrast, is case-sensitive.
    set->add_option("--output-port", a->port, "Output port A or B")
        ->transform(CLI::CheckedTransformer(std::map<std::string, int>{{"A", 0}, {"B", 1}},
                                            CLI::ignore_case))
        ->required();
    addNumber(*set, "--bit", a->bit, 0, 7, "Output bit")->required();
    set->add_option("--action", a->action, "Set or clear the bit")
        ->transform(CLI::CheckedTransformer(std::map<std::string, int>{{"set", 1}, {"clear", 0}}))
        ->required();
    set->callback([&session, a] {
        runModuleOperation(session, "setpoint set", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                ADCSetIntellect(h, session.address(), a->setpoint, a->channel, a->threshold,
                                a->mode, a->port, a->bit, a->action, session.checksum(), r);
            });
        });
    });

    auto* enable = setpoint->add_subcommand("enable", "Switch one setpoint on or off");
    addNumber(*enable, "SETPOINT", a->setpoint, 0, 15, "Setpoint")->required();
    addOnOff(*enable, "STATE", a->on, "Setpoint")->required();
    enable->callback([&session, a] {
        runModuleOperation(session, "setpoint enable", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                ADCIntellectUstavkaEnable(h, session.address(), a->setpoint, a->on,
                                          session.checksum(), r);
            });
        });
    });

    setpoint->add_subcommand("clear", "Clear every setpoint")->callback([&session] {
        runModuleOperation(session, "setpoint clear", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                ADCClearAllIntellect(h, session.address(), session.checksum(), r);
            });
        });
    });

    auto* intelligent =
        app.add_subcommand("intelligent", "The analog input module's intelligent mode on or off");
    // This shares a->on with "setpoint enable". addOnOff stores 1 for on and 0 for off.
    addOnOff(*intelligent, "STATE", a->on, "Intelligent mode")->required();
    intelligent->add_flag("--second", a->second, "The second setting of the mode");
    intelligent->callback([&session, a] {
        runModuleOperation(session, "intelligent", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                ADCEnableIntellect(h, session.address(), a->on, a->second ? 1 : 0,
                                   session.checksum(), r);
            });
        });
    });
}

// The analog output module's output command: "#", the address, "0" (channel
// 0), the signed percentage of its +-10 V span as three whole digits, "." and
// two digits of hundredths (truncated), CR. 5 V at address 04: #040+050.00.
std::string outputCommand(uint8_t address, double volts) {
    // The +-10 V span is +-100 %, so each volt is 10 %.
    const double percent = volts * 10.0;
    // VOLTS is checked to -10..10, so at most 100.00 %.
    const int hundredths =
        static_cast<int>(std::min(10000.0, std::trunc(std::fabs(percent) * 100.0 + 1e-9)));
    // The longest command, "#" + 2 address digits + "0" + sign + "100.00" + CR, is 13 characters.
    char text[64];
    std::snprintf(text, sizeof text, "#%s0%c%03d.%02d\r", tracedecode::hexText(address, 2).c_str(),
                  percent < 0 ? '-' : '+', hundredths / 100, hundredths % 100);
    return text;
}

void addAnalogOutput(CLI::App& app, Session& session) {
    auto volts = std::make_shared<double>(0.0);
    auto* dac = app.add_subcommand("dac", "The analog output module");
    dac->require_subcommand(1);
    auto* set = dac->add_subcommand("set", "Set the output (channel 0) in volts (DCON)");
    set->add_option("VOLTS", *volts, "Output voltage")->check(CLI::Range(-10.0, 10.0))->required();
    set->callback([&session, volts] {
        runModuleOperation(session, "dac set", [&](modproto_handle h) -> int32_t {
            // This is a DCON text command. On a MODBUS session it fails as not supported before
            // anything is sent.
            if (session.modbus()) return MODPROTO_NOT_SUPPORTED;
            const std::string text = outputCommand(session.address(), *volts);
            // Room for the two checksum digits the send inserts before the CR.
            std::array<uint8_t, 32> frame{};
            // Only the command's characters are copied, with no terminator. The length passed is
            // text.size(), and the zeroed remainder is the room noted above.
            std::copy(text.begin(), text.end(), frame.begin());
            const int32_t sent = call([&](int32_t* r) {
                PSend(h, frame.data(), static_cast<int32_t>(text.size()), session.checksum(), r);
            });
            if (sent != MODPROTO_OK) return sent;
            std::array<uint8_t, MODPROTO_READ_MAX> reply{};
            int32_t length = 0;
            const int32_t read =
                call([&](int32_t* r) { PRead(h, reply.data(), &length, session.checksum(), r); });
            if (read != MODPROTO_OK) return read;
            // ">" accepts; "?" refuses (out of range); "!" the module cannot now.
            session.output.add("volts", *volts);
            // An empty reply, or one starting with anything but '>', counts as a module error.
            return length > 0 && reply[0] == '>' ? MODPROTO_OK : MODPROTO_MODULE_ERROR;
        });
    });
}

} // namespace

void addAnalogCommands(CLI::App& app, Session& session) {
    addAnalogInputs(app, session);
    addSetpoints(app, session);
    addAnalogOutput(app, session);
}

} // namespace modctl
