// SPDX-License-Identifier: GPL-3.0-or-later
// What modctl says beyond a result: a display text it had to cut, keys as
// rows and columns, an address change a module refused, a CSV header only
// where a table begins, the search's progress on a terminal, its versions.
#include "simulated_bus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using modctltest::lines;
using modctltest::SimulatedBus;
using modctltest::ToolRun;

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file in the temporary folder, removed at the end.
struct ScratchPath {
    explicit ScratchPath(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove(path);
    }
    ~ScratchPath() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

} // namespace

TEST(ModctlReports, AnLcdTextCutAtTheDisplaysEndIsAWarning) {
    SimulatedBus sim{"hmi@1"};
    const ToolRun cut = sim.run({"--json", "lcd", "write", "15", "3", "0123456789"});
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_EQ(nlohmann::json::parse(cut.out)["truncated"], true);
    EXPECT_NE(cut.err.find("\"01234\""), std::string::npos) << cut.err;
    EXPECT_NE(cut.err.find("5 of its 10 characters"), std::string::npos) << cut.err;
    EXPECT_EQ(sim.bus.lcdLine(sim.bus.find(1), 3).substr(15), "01234");

    // A text that runs on into the next row is not cut.
    const ToolRun whole = sim.run({"lcd", "write", "15", "2", "0123456789"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(lines(whole.out), std::vector<std::string>{"truncated: false"});
    EXPECT_EQ(whole.err, "");
}

TEST(ModctlReports, KeysWithRowColumnShowRowsAndColumns) {
    SimulatedBus sim{"hmi@1"};
    for (uint8_t key : {4, 12, 25})
        sim.bus.pressKey(sim.bus.find(1), key);
    const ToolRun text = sim.run({"keys", "--row-column"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(
        lines(text.out),
        std::vector<std::string>{"key_positions: row 1 column 4, row 2 column 6, row 5 column 1"});

    sim.bus.pressKey(sim.bus.find(1), 30);
    const ToolRun json = sim.run({"--json", "keys", "--row-column"});
    EXPECT_EQ(nlohmann::json::parse(json.out)["key_positions"],
              nlohmann::json::parse(R"([{"row":5,"column":6}])"));
}

TEST(ModctlReports, AnAddressChangeTheModuleRefusedPrintsNoNewSettings) {
    SimulatedBus sim{"keys@5"};
    const ToolRun refused = sim.run({"--address", "5", "set-address", "0x21"});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("--panel"), std::string::npos) << refused.err;
    EXPECT_EQ(sim.state(5).stored.address, 5);

    const ToolRun taken =
        sim.run({"--address", "5", "set-address", "0x21", "--new-baud", "19200", "--panel"});
    EXPECT_EQ(taken.exitCode, 0) << taken.err;
    EXPECT_EQ(lines(taken.out), (std::vector<std::string>{"new_address: 33", "new_baud: 19200",
                                                          "new_checksum: false"}));
    EXPECT_EQ(sim.state(5).stored.address, 0x21);
    EXPECT_EQ(sim.state(5).stored.baud, 19200);
}

TEST(ModctlReports, ACsvHeaderOnlyWhereTheTableBegins) {
    SimulatedBus sim{"hmi@1", "adc@2"};
    const ScratchPath log("modctl-inputs.csv");
    for (int run = 0; run < 2; ++run) // the same command, appended twice
        EXPECT_EQ(modctltest::runModctl(sim.line({"--address", "2", "ai", "0", "1", "--csv"}),
                                        log.path.string())
                      .exitCode,
                  0);
    auto rows = lines(fileText(log.path));
    ASSERT_EQ(rows.size(), 3u) << fileText(log.path);
    EXPECT_EQ(rows[0], "time,ch0,ch1");
    EXPECT_NE(rows[2], "time,ch0,ch1");

    const ScratchPath bare("modctl-bare.csv");
    modctltest::runModctl(sim.line({"--address", "2", "ai", "0", "1", "--csv", "--no-header"}),
                          bare.path.string());
    rows = lines(fileText(bare.path));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), ','), 2);
    EXPECT_NE(rows[0], "time,ch0,ch1");

    const ScratchPath found("modctl-found.csv");
    for (int run = 0; run < 2; ++run)
        modctltest::runModctl(sim.line({"search", "--from", "1", "--to", "1", "--format", "csv"}),
                              found.path.string());
    EXPECT_EQ(lines(fileText(found.path)),
              (std::vector<std::string>{"address,baud,checksum,name", "1,9600,false,OPXDISP",
                                        "1,9600,false,OPXDISP"}));
}

// On a terminal the progress line goes to standard error, with the time
// left, and is taken away before each row found, so that a row never shares
// its line with it. Off a terminal there is no progress line.
TEST(ModctlReports, SearchProgressIsClearedBeforeEachRowOnATerminal) {
    SimulatedBus sim{"hmi@1", "adc@2"};
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw); // no "\n" made "\r\n": the bytes as written
    tcsetattr(slave, TCSANOW, &raw);
    const auto args = sim.line({"search", "--from", "0", "--to", "40", "--rates", "9600,19200"});
    const pid_t child = modctltest::startModctl(args, slave, slave);
    close(slave);
    std::string screen;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;
        char chunk[4096];
        const ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) break; // EIO once the child has closed the terminal
        screen.append(chunk, static_cast<std::size_t>(n));
    }
    close(master);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;

    EXPECT_NE(screen.find(" left"), std::string::npos) << screen;
    std::vector<std::string> shown; // what stays on each line once drawn over
    for (const std::string& line : lines(screen))
        shown.push_back(line.substr(
            line.find_last_of('\r') == std::string::npos ? 0 : line.find_last_of('\r') + 1));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "1          9600  false     OPXDISP"),
              shown.end())
        << screen;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "2          9600  false     QLEX-ADC"),
              shown.end())
        << screen;

    const ToolRun piped = sim.run({"search", "--from", "0", "--to", "3"});
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");
}

TEST(ModctlReports, VersionGivesThePackageAndTheLibraryInterface) {
    const ToolRun run = modctltest::runModctl({"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lines(run.out),
              (std::vector<std::string>{"modctl " MODCTL_PACKAGE_VERSION,
                                        "libmodproto interface version 4 (DllVer)"}));
}
