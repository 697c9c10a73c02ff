// The module search: every address of a range at every rate asked for, the
// name read (under DCON without and with checksum); found modules listed as
// a table, CSV or JSON as they turn up, with a progress bar on standard error
// when that is a terminal. The search itself is the shared engine: a quick
// sweep at the turnaround bound with the answers read back at the full
// window, or with --thorough every read at the full window.
#include "arguments.h"
#include "commands.h"
#include "exit_codes.h"
#include "module_text.h"

#include <modsearch/library_line.h>
#include <modsearch/module_search.h>
#include <tracedecode/frame_text.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace modctl {

namespace {

enum class ListFormat { Table, Csv, Json };

constexpr const char* kTableRow = "%-7s  %6s  %-8s  %s\n";

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void printFound(const modsearch::FoundModule& m, ListFormat format) {
    const std::string name = moduleBufferText(m.name.data(), m.name.size());
    switch (format) {
    case ListFormat::Table:
        std::printf(kTableRow, ("0x" + tracedecode::hexText(m.address, 2)).c_str(),
                    std::to_string(m.baud).c_str(), m.checksum ? "yes" : "no", name.c_str());
        break;
    case ListFormat::Csv:
        std::printf("%d,%d,%d,%s\n", m.address, m.baud, m.checksum ? 1 : 0, csvField(name).c_str());
        break;
    case ListFormat::Json:
        Output::printJson({{"command", "search"},
                           {"address", m.address},
                           {"baud", m.baud},
                           {"checksum", m.checksum},
                           {"name", name},
                           {"result", 0},
                           {"meaning", resultMeaning(0)}});
        break;
    }
    std::fflush(stdout);
}

// A bar drawn over itself on standard error, only when that is a terminal.
class ProgressBar {
public:
    explicit ProgressBar(long total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() {
        if (shown_) std::fprintf(stderr, "\r%60s\r", "");
    }
    void show(long done, int address, int32_t baud) const {
        if (!shown_) return;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(done * kWidth / std::max(total_, 1L));
        std::fprintf(stderr, "\r[%s%s] %3ld%%  address 0x%s at %d ",
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(),
                     done * 100 / std::max(total_, 1L), tracedecode::hexText(address, 2).c_str(),
                     baud);
    }

private:
    long total_;
    bool shown_;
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
    };
    auto a = std::make_shared<Args>();
    auto* search = app.add_subcommand(
        "search", "Look for modules: read the name at every address of a range at every rate");
    search->add_option("--rates", a->rates, "Rates to try, such as 9600,19200 (default: --baud)")
        ->delimiter(',')
        ->check(CLI::IsMember(std::vector<int32_t>(std::begin(kBaudRates), std::end(kBaudRates))));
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
    search->callback([&session, a] {
        if (a->to < a->from)
            throw CLI::ValidationError("--to", "must not be below --from (" +
                                                   std::to_string(a->from) + ")");
        modsearch::SearchSettings settings;
        settings.protocol =
            session.modbus() ? modsearch::Protocol::Modbus : modsearch::Protocol::Dcon;
        settings.rates = a->rates;
        if (a->allRates) settings.rates.assign(std::begin(kBaudRates), std::end(kBaudRates));
        if (settings.rates.empty()) settings.rates.push_back(session.options.baud);
        settings.firstAddress = a->from;
        settings.lastAddress = a->to;
        settings.windowMs = session.options.timeoutMs;
        settings.turnaroundMs = a->turnaroundMs;
        settings.thorough = a->thorough;

        // The session maps the port, selects the protocol and shows that the
        // line opens (or says why not); the search then opens it at its own
        // windows.
        if (!session.openAt(settings.rates.front())) return;
        session.close();

        const ListFormat format = session.output.json() ? ListFormat::Json : a->format;
        if (format == ListFormat::Table)
            std::printf(kTableRow, "address", "baud", "checksum", "name");
        if (format == ListFormat::Csv) std::printf("address,baud,checksum,name\n");

        modsearch::LibraryLine line(session.portNumber());
        modsearch::ModuleSearch engine(line, settings);
        engine.onFound = [format](const modsearch::FoundModule& m, std::size_t) {
            printFound(m, format);
        };
        {
            ProgressBar progress(engine.progress().cellsTotal);
            engine.run([&](const modsearch::Progress& p) {
                progress.show(p.cellsDone, p.address, p.baud);
            });
        }
        if (const int32_t result = engine.failure(); result != MODPROTO_OK) {
            std::cerr << "modctl: search: " << resultMeaning(result) << " (result " << result
                      << ")\n";
            session.fail(exitCodeFor(result));
            return;
        }
        if (engine.found().empty()) {
            std::cerr << "modctl: search: no module answered\n";
            session.fail(kExitNoReply);
        }
    });
}

} // namespace modctl
