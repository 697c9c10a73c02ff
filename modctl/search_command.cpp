// The module search: every address of a range at every rate asked for, the
// name read (under DCON without and with checksum); found modules listed as
// a table, CSV or JSON as they turn up, with a progress bar on standard error
// when that is a terminal.
#include "arguments.h"
#include "commands.h"
#include "exit_codes.h"
#include "module_text.h"

#include <tracedecode/frame_text.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace modctl {

namespace {

enum class ListFormat { Table, Csv, Json };

constexpr const char* kTableRow = "%-7s  %6s  %-8s  %s\n";

struct FoundModule {
    int address;
    int32_t baud;
    bool checksum;
    std::string name;
};

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void printFound(const FoundModule& m, ListFormat format) {
    switch (format) {
    case ListFormat::Table:
        std::printf(kTableRow, ("0x" + tracedecode::hexText(m.address, 2)).c_str(),
                    std::to_string(m.baud).c_str(), m.checksum ? "yes" : "no", m.name.c_str());
        break;
    case ListFormat::Csv:
        std::printf("%d,%d,%d,%s\n", m.address, m.baud, m.checksum ? 1 : 0,
                    csvField(m.name).c_str());
        break;
    case ListFormat::Json:
        Output::printJson({{"command", "search"},
                           {"address", m.address},
                           {"baud", m.baud},
                           {"checksum", m.checksum},
                           {"name", m.name},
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
    search->add_option("--format", a->format, "How found modules are listed (--json: json)")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, ListFormat>{
                {"table", ListFormat::Table}, {"csv", ListFormat::Csv}, {"json", ListFormat::Json}},
            CLI::ignore_case));
    search->callback([&session, a] {
        if (a->to < a->from)
            throw CLI::ValidationError("--to", "must not be below --from (" +
                                                   std::to_string(a->from) + ")");
        std::vector<int32_t> rates = a->rates;
        if (a->allRates) rates.assign(std::begin(kBaudRates), std::end(kBaudRates));
        if (rates.empty()) rates.push_back(session.options.baud);
        const ListFormat format = session.output.json() ? ListFormat::Json : a->format;
        if (format == ListFormat::Table)
            std::printf(kTableRow, "address", "baud", "checksum", "name");
        if (format == ListFormat::Csv) std::printf("address,baud,checksum,name\n");

        const long total = static_cast<long>(rates.size()) * (a->to - a->from + 1);
        long done = 0;
        int found = 0;
        ProgressBar progress(total);
        for (const int32_t baud : rates) {
            const auto h = session.openAt(baud);
            if (!h) return;
            for (int address = a->from; address <= a->to; ++address, ++done) {
                progress.show(done, address, baud);
                // MODBUS always checks its CRC: one read is enough.
                for (uint8_t checksum : {0, 1}) {
                    if (checksum && session.modbus()) break;
                    char name[MODPROTO_TEXT_MAX] = {};
                    const int32_t result = call([&](int32_t* r) {
                        ReadModuleName(*h, static_cast<uint8_t>(address), name, checksum, r);
                    });
                    if (exitCodeFor(result) == kExitPort) {
                        std::cerr << "modctl: search: " << resultMeaning(result) << " (result "
                                  << result << ")\n";
                        session.fail(kExitPort);
                        return;
                    }
                    if (result != MODPROTO_OK) continue;
                    printFound({address, baud, checksum != 0, moduleBufferText(name, sizeof name)},
                               format);
                    ++found;
                    break;
                }
            }
        }
        if (found == 0) {
            std::cerr << "modctl: search: no module answered\n";
            session.fail(kExitNoReply);
        }
    });
}

} // namespace modctl
