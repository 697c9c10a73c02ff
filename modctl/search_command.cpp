// SPDX-License-Identifier: GPL-3.0-or-later
// The module search: every address of a range at every rate asked for, the
// name read (under DCON without and with checksum); found modules listed as
// a table, CSV or JSON as they turn up, with a progress line and the time
// left on standard error when that is a terminal. The search itself is the shared engine: a quick
// sweep at the turnaround bound with the answers read back at the full
// window, or with --thorough every read at the full window.
#include "arguments.h"
#include "commands.h"
#include "csv_field.h"
#include "exit_codes.h"
#include "module_text.h"
#include "termination.h"

#include <modsearch/library_line.h>
#include <modsearch/module_search.h>
#include <tracedecode/frame_text.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace modctl {

namespace {

enum class ListFormat { Table, Csv, Json };

// The same values in each format, each writing them its own way: the
// address and rate as decimal numbers, the checksum flag as true or false.
constexpr const char* kTableRow = "%-7s  %6s  %-8s  %s\n";

void printFound(const modsearch::FoundModule& m, ListFormat format) {
    const std::string name = moduleBufferText(m.name.data(), m.name.size());
    const char* checksum = m.checksum ? "true" : "false";
    switch (format) {
    case ListFormat::Table:
        std::printf(kTableRow, std::to_string(m.address).c_str(), std::to_string(m.baud).c_str(),
                    checksum, name.c_str());
        break;
    case ListFormat::Csv:
        std::printf("%d,%d,%s,%s\n", m.address, m.baud, checksum, csvField(name).c_str());
        break;
    case ListFormat::Json: {
        nlohmann::json row{{"command", "search"},
                           {"address", m.address},
                           {"baud", m.baud},
                           {"checksum", m.checksum},
                           {"name", name}};
        Output::setResult(row, MODPROTO_OK);
        Output::printJson(row);
        break;
    }
    }
    std::fflush(stdout);
}

// "42 s", "3 min 05 s".
std::string durationText(std::chrono::seconds left) {
    const long long s = left.count();
    if (s < 120) return std::to_string(s) + " s";
    char text[32];
    std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
    return text;
}

// A progress line drawn over itself on standard error, only when that is a
// terminal: the share of address and rate cells done, the cell at hand and
// the time left, estimated from the pace of the cells done so far.
class ProgressLine {
public:
    explicit ProgressLine(long total)
        : total_(std::max(total, 1L)), shown_(isatty(STDERR_FILENO) == 1),
          started_(std::chrono::steady_clock::now()) {}
    ~ProgressLine() { clear(); }
    void show(const modsearch::Progress& p) {
        if (!shown_) return;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(p.cellsDone * kWidth / total_);
        std::string estimate;
        if (p.cellsDone > 0 && p.cellsDone < total_) {
            const auto elapsed = std::chrono::steady_clock::now() - started_;
            estimate = "  ~" +
                       durationText(std::chrono::duration_cast<std::chrono::seconds>(
                           elapsed * (total_ - p.cellsDone) / p.cellsDone)) +
                       " left";
        }
        char line[160];
        std::snprintf(line, sizeof line, "[%s%s] %3ld%%  address %d at %d%s",
                      std::string(static_cast<std::size_t>(filled), '#').c_str(),
                      std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(),
                      p.cellsDone * 100 / total_, p.address, p.baud, estimate.c_str());
        const std::size_t width = std::strlen(line);
        // Blanks over whatever a longer previous line left.
        std::fprintf(stderr, "\r%s%*s", line, static_cast<int>(drawn_ > width ? drawn_ - width : 0),
                     "");
        drawn_ = std::max(drawn_, width);
    }
    // Takes the line away, so that a row printed now starts on a clean line.
    void clear() {
        if (!shown_ || drawn_ == 0) return;
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawn_), "");
        drawn_ = 0;
    }

private:
    long total_;
    bool shown_;
    std::chrono::steady_clock::time_point started_;
    std::size_t drawn_ = 0;
};

} // namespace

void addSearchCommand(CLI::App& app, Session& session) {
    struct Args {
        std::vector<int32_t> rates;
        bool allRates = false;
        int from = 0, to = 255;
        int turnaroundMs = modsearch::kDefaultTurnaroundMs;
        bool thorough = false;
        ListFormat format = ListFormat::Table;
        bool noHeader = false;
    };
    auto a = std::make_shared<Args>();
    auto* search = app.add_subcommand(
        "search", "Look for modules: read the name at every address of a range at every rate");
    search->add_option("--rates", a->rates, "Rates to try, such as 9600,19200 (default: --baud)")
        ->delimiter(',')
        ->check(CLI::IsMember(baudRates()));
    search->add_flag("--all-rates", a->allRates, "Try all ten rates");
    addNumber(*search, "--from", a->from, 0, 255, "First address (default 0)");
    addNumber(*search, "--to", a->to, 0, 255, "Last address (default 255)");
    addNumber(*search, "--turnaround", a->turnaroundMs, modsearch::kMinTurnaroundMs,
              modsearch::kMaxTurnaroundMs,
              "How long a module may take to begin its answer in the quick sweep, in ms "
              "(default " +
                  std::to_string(modsearch::kDefaultTurnaroundMs) + ")");
    search->add_flag("--thorough", a->thorough,
                     "Every read at the full --timeout window: slow, as searches always were");
    search->add_option("--format", a->format, "How found modules are listed (--json: json)")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, ListFormat>{
                {"table", ListFormat::Table}, {"csv", ListFormat::Csv}, {"json", ListFormat::Json}},
            CLI::ignore_case));
    search->add_flag("--no-header", a->noHeader, "CSV without its header line");
    search->callback([&session, a] {
        if (a->to < a->from)
            throw CLI::ValidationError("--to", "must not be below --from (" +
                                                   std::to_string(a->from) + ")");
        modsearch::SearchSettings settings;
        settings.protocol =
            session.modbus() ? modsearch::Protocol::Modbus : modsearch::Protocol::Dcon;
        settings.rates = a->rates;
        if (a->allRates) settings.rates = baudRates();
        if (settings.rates.empty()) settings.rates.push_back(session.options.baud);
        settings.firstAddress = a->from;
        settings.lastAddress = a->to;
        settings.windowMs = session.options.timeoutMs;
        settings.turnaroundMs = a->turnaroundMs;
        settings.thorough = a->thorough;

        // The session maps the port, selects the protocol and shows that the
        // line opens (or says why not); the search then opens it at its own
        // windows.
        Output& out = session.output;
        out.begin("search", -1);
        if (!session.openAt(settings.rates.front())) return;
        session.close();

        const ListFormat format = out.json() ? ListFormat::Json : a->format;
        if (format == ListFormat::Table)
            std::printf(kTableRow, "address", "baud", "checksum", "name");
        if (format == ListFormat::Csv && Output::csvHeaderWanted(a->noHeader))
            std::printf("address,baud,checksum,name\n");
        std::fflush(stdout);

        modsearch::LibraryLine line(session.portNumber());
        modsearch::ModuleSearch engine(line, settings);
        {
            ProgressLine progress(engine.progress().cellsTotal);
            engine.onFound = [format, &progress](const modsearch::FoundModule& m, std::size_t) {
                progress.clear();
                printFound(m, format);
            };
            while (!stopRequested() && engine.step())
                progress.show(engine.progress());
            engine.cancel(); // a stop closes the line; after the end it does nothing
        }
        if (stopRequested()) return; // the run ends as the signal or the output says
        if (const int32_t result = engine.failure(); result != MODPROTO_OK) {
            session.fail(out.end(result));
            return;
        }
        if (engine.found().empty()) {
            out.setReason("no module answered at any address and rate searched");
            session.fail(out.end(MODPROTO_NO_REPLY));
        }
    });
}

} // namespace modctl
