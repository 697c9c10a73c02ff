// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor: trace records (see the README's "Line trace") read from a
// file, standard input, or a program run with MODPROTO_TRACE pointed at a
// pipe, each printed decoded the way the program's bus monitor decodes it,
// with its time in milliseconds from the first record.
#include "commands.h"
#include "exit_codes.h"
#include "termination.h"

#include <tracedecode/frame_text.h>
#include <tracedecode/trace_decoder.h>
#include <tracedecode/trace_line_reader.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace modctl {

namespace {

std::string_view directionMark(tracedecode::TraceRecord::Kind kind) {
    using Kind = tracedecode::TraceRecord::Kind;
    return kind == Kind::Sent ? ">" : kind == Kind::Dropped ? "!" : "<";
}

// Prints the records of a stream of trace lines, one line each.
class RecordPrinter {
public:
    explicit RecordPrinter(bool json) : json_(json), decoder_(tracedecode::kEnglishWords) {}

    void line(std::string_view text) {
        const auto record = tracedecode::parseTraceRecord(text);
        if (!record) return; // a line the format does not allow is passed over
        if (!startUs_) startUs_ = record->timeUs;
        const tracedecode::FrameSummary summary = decoder_.decode(*record);
        const double ms = static_cast<double>(record->timeUs - *startUs_) / 1000.0;
        const std::string port = "COM" + std::to_string(record->port);
        std::string hex = tracedecode::frameHex(record->bytes);
        const std::string text_ = tracedecode::frameText(record->bytes);
        if (json_) {
            nlohmann::json object{{"command", "monitor"},
                                  {"time_ms", ms},
                                  {"port", port},
                                  {"direction", directionMark(record->kind)},
                                  {"hex", hex},
                                  {"text", text_},
                                  {"decoded", summary.text}};
            if (record->protocol != tracedecode::TraceRecord::Protocol::None)
                object["protocol"] = record->protocol == tracedecode::TraceRecord::Protocol::Dcon
                                         ? "DCON"
                                         : "MODBUS";
            Output::setResult(object, record->result);
            if (summary.address) object["module"] = *summary.address;
            Output::printJson(object);
            return;
        }
        if (record->bytesNotShown > 0) hex += " ... +" + std::to_string(record->bytesNotShown);
        std::printf("%10.3f ms %s %s %s%s%s%s%s\n", ms, port.c_str(),
                    std::string(directionMark(record->kind)).c_str(), hex.c_str(),
                    hex.empty() ? "" : "  ", text_.c_str(), text_.empty() ? "" : "  ",
                    summary.text.c_str());
        std::fflush(stdout);
    }

private:
    bool json_;
    tracedecode::TraceDecoder decoder_;
    std::optional<int64_t> startUs_;
};

// Reads `fd` to its end (or, following, forever), printing every line. Lines
// too long to be records are skipped; their count goes to standard error
// once the input at hand has been read, when it has grown.
void printLines(int fd, RecordPrinter& printer, bool follow) {
    tracedecode::TraceLineReader reader;
    uint64_t skippedTold = 0;
    const auto tellSkipped = [&] {
        const uint64_t skipped = reader.linesSkipped();
        if (skipped == skippedTold) return;
        skippedTold = skipped;
        std::fprintf(stderr, "modctl: monitor: %llu over-long %s skipped\n",
                     static_cast<unsigned long long>(skipped), skipped == 1 ? "line" : "lines");
    };
    const auto printLine = [&printer](std::string_view line) { printer.line(line); };
    char chunk[65536];
    while (!stopRequested()) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            tellSkipped();
            if (n < 0 || !follow) return;
            waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
            continue;
        }
        reader.feed(std::string_view(chunk, static_cast<std::size_t>(n)), printLine);
    }
}

// Runs a shell command line with its trace going into a pipe this process
// reads; the command's exit status.
int runTraced(const std::string& command, RecordPrinter& printer) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        std::perror("modctl: monitor: pipe");
        return kExitPort;
    }
    const pid_t child = fork();
    if (child == 0) {
        const int traceFd = dup(ends[1]); // a copy without close-on-exec
        const std::string value = "fd:" + std::to_string(traceFd);
        setenv("MODPROTO_TRACE", value.c_str(), 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "modctl: monitor: cannot run /bin/sh: %s\n", std::strerror(errno));
        _exit(127);
    }
    close(ends[1]);
    if (child < 0) {
        std::perror("modctl: monitor: fork");
        close(ends[0]);
        return kExitPort;
    }
    printLines(ends[0], printer, false); // ends when the program and its children are gone
    close(ends[0]);
    // The monitor was stopped: the program it runs is asked to end too.
    if (const int signal = terminationSignal()) kill(child, signal);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

void addMonitorCommand(CLI::App& app, Session& session) {
    struct Args {
        std::string source = "-";
        bool follow = false;
        std::string run;
    };
    auto a = std::make_shared<Args>();
    auto* monitor = app.add_subcommand(
        "monitor", "Print the library's line trace decoded: from a trace file, standard input, "
                   "or a program run with its trace into this monitor (--run)");
    monitor
        ->add_option("SOURCE", a->source,
                     "A trace file (MODPROTO_TRACE=FILE), or - for standard input")
        ->capture_default_str();
    monitor->add_flag("--follow", a->follow, "Keep reading the file as it grows");
    monitor
        ->add_option("--run", a->run,
                     "Run a command line (through /bin/sh) with MODPROTO_TRACE set to this "
                     "monitor's pipe, such as --run 'modctl --address 2 info'; the monitor "
                     "ends with it and exits with its status")
        ->excludes("SOURCE");
    monitor->callback([&session, a] {
        RecordPrinter printer(session.output.json());
        if (!a->run.empty()) {
            session.fail(runTraced(a->run, printer));
            return;
        }
        const int fd = a->source == "-" ? STDIN_FILENO : ::open(a->source.c_str(), O_RDONLY);
        if (fd < 0) {
            session.fail(session.output.usageError("monitor", "SOURCE " + a->source + ": " +
                                                                  std::strerror(errno)));
            return;
        }
        printLines(fd, printer, a->follow);
        if (fd != STDIN_FILENO) close(fd);
    });
}

} // namespace modctl
