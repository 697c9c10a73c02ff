// SPDX-License-Identifier: GPL-3.0-or-later
// listen: hears a line someone else drives (a listen-only adapter, a device
// server's raw port, a simulated bus's tap) and prints every frame as
// heard, decoded as the bus monitor decodes the library's trace, until
// interrupted or for --seconds; then a summary per module. Nothing is ever
// written to the line, and the library is not used: buslisten/ opens it
// and frames what it hears.
#include "commands.h"
#include "csv_field.h"
#include "exit_codes.h"

#include <buslisten/bus_listener.h>
#include <buslisten/listen_summary.h>
#include <tracedecode/frame_text.h>
#include <tracedecode/trace_decoder.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

namespace modctl {

namespace {

using namespace buslisten;

// Set from --json (Json), --csv (Csv) or neither (Text); the two together are refused before a
// format is chosen.
enum class ListenFormat { Text, Json, Csv };

// How often waiting bytes and unanswered requests are looked at.
constexpr int kTickMs = 50;

// Written only by the handler; it is volatile sig_atomic_t so the loop sees a write made inside a
// signal handler.
volatile std::sig_atomic_t interrupted = 0;
void interrupt(int) {
    interrupted = 1;
}

// SIGINT and SIGTERM end the listening (the poll is interrupted, not
// restarted) for the lifetime of the object.
class InterruptHandlers {
public:
    // The flag is cleared first so a signal from an earlier listen does not end this one; the
    // action is value-initialised, so sa_flags is zero and SA_RESTART is not set.
    InterruptHandlers() {
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = interrupt;
        sigemptyset(&action.sa_mask);
        // The old actions are saved so the destructor can put them back.
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    // Restores the previous actions, so once listen returns, SIGINT and SIGTERM behave as they did
    // before.
    ~InterruptHandlers() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// Microseconds become milliseconds with three decimals: 1500 gives "1.500" and 12 gives "0.012".
std::string milliseconds(int64_t us) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(us) / 1000.0);
    return text;
}

const char* roleName(FrameRole role) {
    // Any role that is neither Request nor Reply is named "unframed".
    return role == FrameRole::Request ? "request" : role == FrameRole::Reply ? "reply" : "unframed";
}

const char* roleMark(FrameRole role) {
    return role == FrameRole::Request ? ">" : role == FrameRole::Reply ? "<" : "~";
}

// Unframed bytes carry no check, so the check field stays blank; a frame whose verdict is neither
// right nor wrong shows "none".
const char* checkName(const HeardFrame& frame) {
    if (frame.role == FrameRole::Unframed) return "";
    return frame.check == CheckVerdict::Right   ? "right"
           : frame.check == CheckVerdict::Wrong ? "wrong"
                                                : "none";
}

// Empty while the protocol is not yet known; anything other than DCON is named MODBUS.
const char* protocolName(const std::optional<Protocol>& protocol) {
    if (!protocol) return "";
    return *protocol == Protocol::Dcon ? "DCON" : "MODBUS";
}

class FramePrinter {
public:
    // The CSV header goes out at construction, before any frame, so the fields in print must keep
    // its order.
    FramePrinter(ListenFormat format, int64_t startUs)
        : format_(format), startUs_(startUs), decoder_(tracedecode::kEnglishWords) {
        if (format_ == ListenFormat::Csv)
            std::printf("time_ms,direction,protocol,address,function,command,check,"
                        "since_request_ms,hex,decoded\n");
    }

    // Each frame is decoded as a trace record. Times count from the start of listening, so a frame
    // ending 2500 µs after the start prints as 2.500.
    void print(const HeardFrame& frame) {
        const std::string decoded = decoder_.decode(traceRecordOf(frame)).text;
        const std::string time = milliseconds(frame.lastByteUs - startUs_);
        const std::string hex = tracedecode::frameHex(frame.bytes);
        switch (format_) {
        case ListenFormat::Json:
            printJson(frame, hex, decoded);
            break;
        case ListenFormat::Csv:
            // A missing address, a function below zero and a missing response time leave empty
            // fields; the command and the decoded text go through csvField, which quotes them when
            // they hold commas, quotes or line breaks.
            std::printf("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", time.c_str(), roleName(frame.role),
                        protocolName(frame.protocol),
                        frame.address ? std::to_string(*frame.address).c_str() : "",
                        frame.function >= 0 ? std::to_string(frame.function).c_str() : "",
                        csvField(frame.command).c_str(), checkName(frame),
                        frame.responseUs ? milliseconds(*frame.responseUs).c_str() : "",
                        hex.c_str(), csvField(decoded).c_str());
            break;
        case ListenFormat::Text: {
            // The line holds the time right-aligned in ten columns, a mark (> request, < reply, ~
            // unframed), the hex, the bytes as text, the decoding and, for a timed reply, its
            // delay.
            const std::string text = tracedecode::frameText(frame.bytes);
            std::string after;
            if (frame.responseUs)
                after = " (" + milliseconds(*frame.responseUs) + " ms after its request)";
            std::printf("%10s %s %s  %s  %s%s\n", time.c_str(), roleMark(frame.role), hex.c_str(),
                        text.c_str(), decoded.c_str(), after.c_str());
            break;
        }
        }
        // Flushed after every frame so a pipe or file gets each frame as it is heard, not when the
        // buffer fills.
        std::fflush(stdout);
    }

private:
    // Fields are added only where they apply: unframed runs get no address, function, command or
    // check, and only replies get request and since_request_ms, which are null when unknown.
    void printJson(const HeardFrame& frame, const std::string& hex, const std::string& decoded) {
        nlohmann::json object{
            {"time_ms", static_cast<double>(frame.lastByteUs - startUs_) / 1000.0},
            {"number", frame.number},
            {"direction", roleName(frame.role)},
            {"hex", hex},
            {"decoded", decoded}};
        object["protocol"] =
            frame.protocol ? nlohmann::json(protocolName(frame.protocol)) : nlohmann::json(nullptr);
        if (frame.role != FrameRole::Unframed) {
            object["address"] = frame.address ? nlohmann::json(*frame.address) : nullptr;
            if (frame.broadcast) object["broadcast"] = true;
            if (frame.function >= 0) object["function"] = frame.function;
            if (!frame.command.empty()) object["command"] = frame.command;
            object["check"] = checkName(frame);
        }
        if (frame.role == FrameRole::Reply) {
            // A request number of zero is written as null.
            object["request"] = frame.requestNumber ? nlohmann::json(frame.requestNumber) : nullptr;
            object["since_request_ms"] =
                frame.responseUs ? nlohmann::json(static_cast<double>(*frame.responseUs) / 1000.0)
                                 : nullptr;
        }
        Output::printJson(object);
    }

    ListenFormat format_;
    int64_t startUs_;
    tracedecode::TraceDecoder decoder_;
};

void printSummary(const ListenSummary& summary, const BusListener& listener, ListenFormat format) {
    // Empty text when the tally gives no average; longest is likewise shown only when timedReplies
    // is non-zero.
    const auto average = [](const ModuleTally& t) {
        const auto us = t.averageResponseUs();
        return us ? milliseconds(*us) : std::string();
    };
    const auto longest = [](const ModuleTally& t) {
        return t.timedReplies ? milliseconds(t.longestResponseUs) : std::string();
    };
    // JSON prints a single object holding the whole summary and its list of modules.
    if (format == ListenFormat::Json) {
        nlohmann::json modules = nlohmann::json::array();
        for (const auto& [address, t] : summary.modules()) {
            const auto us = t.averageResponseUs();
            modules.push_back(
                {{"address", address},
                 {"requests", t.requests},
                 {"replies", t.replies},
                 {"no_replies", t.unanswered},
                 {"check_errors", t.checkErrors},
                 {"average_response_ms",
                  us ? nlohmann::json(static_cast<double>(*us) / 1000.0) : nullptr},
                 {"longest_response_ms",
                  t.timedReplies ? nlohmann::json(static_cast<double>(t.longestResponseUs) / 1000.0)
                                 : nullptr}});
        }
        Output::printJson(
            {{"summary",
              {{"protocol",
                listener.protocol() ? nlohmann::json(protocolName(listener.protocol())) : nullptr},
               {"bytes", listener.bytesHeard()},
               {"broadcasts", summary.broadcasts()},
               {"unframed_runs", summary.unframedFrames()},
               {"unframed_bytes", summary.unframedBytes()},
               {"modules", modules}}}});
        return;
    }
    if (format == ListenFormat::Csv) {
        // A blank line and a second header set the summary rows apart from the frame rows above
        // them.
        std::printf("\naddress,requests,replies,no_replies,check_errors,average_response_ms,"
                    "longest_response_ms\n");
        for (const auto& [address, t] : summary.modules())
            std::printf("%d,%llu,%llu,%llu,%llu,%s,%s\n", address,
                        static_cast<unsigned long long>(t.requests),
                        static_cast<unsigned long long>(t.replies),
                        static_cast<unsigned long long>(t.unanswered),
                        static_cast<unsigned long long>(t.checkErrors), average(t).c_str(),
                        longest(t).c_str());
        std::fflush(stdout);
        return;
    }
    std::printf("\n%s, %llu bytes heard\n",
                listener.protocol() ? protocolName(listener.protocol()) : "protocol not recognised",
                static_cast<unsigned long long>(listener.bytesHeard()));
    std::printf("%-7s %9s %9s %9s %9s %11s %11s\n", "module", "requests", "replies", "no reply",
                "errors", "average ms", "longest ms");
    // One row per module, its address as two hex digits after 0x, such as 0x01.
    for (const auto& [address, t] : summary.modules())
        std::printf(
            "0x%-5s %9llu %9llu %9llu %9llu %11s %11s\n", tracedecode::hexText(address, 2).c_str(),
            static_cast<unsigned long long>(t.requests), static_cast<unsigned long long>(t.replies),
            static_cast<unsigned long long>(t.unanswered),
            static_cast<unsigned long long>(t.checkErrors), average(t).c_str(), longest(t).c_str());
    // Broadcasts and unframed runs belong to no module, so they get a line of their own.
    std::printf("broadcasts: %llu; unframed: %llu bytes in %llu runs\n",
                static_cast<unsigned long long>(summary.broadcasts()),
                static_cast<unsigned long long>(summary.unframedBytes()),
                static_cast<unsigned long long>(summary.unframedFrames()));
    std::fflush(stdout);
}

// Listens until interrupted, the line ends or `seconds` (0: no limit) have
// passed; the exit status.
int listen(BusListener& listener, ListenFormat format, double seconds) {
    // The handlers are in place only for this call; the destructor restores the old ones after the
    // summary has been printed.
    InterruptHandlers handlers;
    const int64_t startUs = BusListener::nowUs();
    // Zero marks no limit; 2.5 seconds, for example, gives an end 2,500,000 µs after the start.
    const int64_t endUs = seconds > 0 ? startUs + static_cast<int64_t>(seconds * 1e6) : 0;
    FramePrinter printer(format, startUs);
    ListenSummary summary;
    Heard heard;
    // Prints the frames heard, counts them in the summary, then clears them so none is printed or
    // counted twice.
    const auto passOn = [&] {
        for (const HeardFrame& frame : heard.frames)
            printer.print(frame);
        summary.add(heard);
        heard.clear();
    };
    int status = kExitSuccess;
    while (!interrupted) {
        int waitMs = kTickMs;
        if (endUs) {
            const int64_t left = endUs - BusListener::nowUs();
            if (left <= 0) break;
            // The wait never runs past the end: 1200 µs left rounds up to 2 ms, while more than 50
            // ms left still waits only 50.
            waitMs = static_cast<int>(std::min<int64_t>(waitMs, (left + 999) / 1000));
        }
        pollfd p{listener.fd(), POLLIN, 0};
        const int ready = poll(&p, 1, waitMs);
        // On EINTR from SIGINT or SIGTERM the loop still ticks and passes on what was heard, and
        // then its condition sees the flag.
        if (ready < 0 && errno != EINTR) break;
        // Data was ready but nothing could be read, which the listener reports when the line has
        // closed; the command exits 5 (port).
        if (ready > 0 && !listener.readAvailable(heard)) {
            std::cerr << "modctl: listen: " << listener.line().target() << ": the line has ended\n";
            status = kExitPort;
            break;
        }
        // Called on every pass, even after a timeout with no bytes, so waiting bytes and
        // unanswered requests are looked at every tick.
        listener.tick(heard);
        passOn();
    }
    // Whatever is still pending when listening stops is framed and printed before the summary.
    listener.finish(heard);
    passOn();
    printSummary(summary, listener, format);
    return status;
}

} // namespace

void addListenCommand(CLI::App& app, Session& session) {
    struct Args {
        // "auto" leaves the protocol unset so the listener recognises it from the first frames.
        std::string protocol = "auto";
        std::string framing = "8N1";
        // The default 0 means no limit; a value that is given must be at least 0.001.
        double seconds = 0;
        bool csv = false;
    };
    auto a = std::make_shared<Args>();
    auto* command = app.add_subcommand(
        "listen", "Listen to a line someone else drives (a listen-only adapter, a device "
                  "server's raw port tcp://HOST:PORT): print every frame as heard, then a summary "
                  "per module; nothing is written to the line");
    command
        ->add_option("--protocol", a->protocol,
                     "dcon, modbus, or auto: recognised from the "
                     "first frames")
        ->check(CLI::IsMember({"dcon", "modbus", "auto"}))
        ->type_name("dcon|modbus|auto")
        ->capture_default_str();
    command->add_option("--framing", a->framing, "Data bits, parity (N, E, O), stop bits")
        ->type_name("8N1")
        ->capture_default_str();
    command->add_option("--seconds", a->seconds, "Stop after this long (default: at Ctrl+C)")
        ->check(CLI::Range(0.001, 1e7))
        ->type_name("N");
    command->add_flag("--csv", a->csv, "CSV: a header line, one row per frame, then the summary");
    command->callback([&session, a] {
        LineSettings settings;
        // The global --baud applies here; data bits, parity and stop bits come from --framing.
        settings.baud = session.options.baud;
        if (!parseFraming(a->framing, settings)) {
            std::cerr << "modctl: listen: --framing " << a->framing
                      << ": not data bits 5 to 8, parity N, E or O, stop bits 1 or 2 (8N1)\n";
            session.fail(kExitUsage);
            return;
        }
        // Both usage checks come before the line is opened, so a usage error never touches the
        // line.
        if (a->csv && session.output.json()) {
            std::cerr << "modctl: listen: --csv and --json exclude each other\n";
            session.fail(kExitUsage);
            return;
        }
        std::optional<Protocol> protocol;
        if (a->protocol == "dcon") protocol = Protocol::Dcon;
        if (a->protocol == "modbus") protocol = Protocol::Modbus;
        std::unique_ptr<BusListener> listener;
        try {
            // A failure to open arrives as ListenError and exits 5, like the other port failures.
            listener = std::make_unique<BusListener>(
                ListenLine::open(session.options.port, settings), protocol);
        } catch (const ListenError& e) {
            std::cerr << "modctl: listen: " << e.what() << "\n";
            session.fail(kExitPort);
            return;
        }
        const ListenFormat format = session.output.json() ? ListenFormat::Json
                                    : a->csv              ? ListenFormat::Csv
                                                          : ListenFormat::Text;
        // listen's status becomes the command's: 0, or 5 when the line ended.
        session.fail(listen(*listener, format, a->seconds));
    });
}

} // namespace modctl
