// SPDX-License-Identifier: GPL-3.0-or-later
// The output contract of modctl(1) under --json, checked against the man
// page itself: for every command family each outcome - success, a module
// that does not answer, a line that does not open, a refused command line -
// is exactly one object per line on standard output, carrying schema 1,
// result and meaning, and only keys the man page's JSON OUTPUT section
// lists, each of the type it gives.
#include "simulated_bus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

using modctltest::lines;
using modctltest::SimulatedBus;
using modctltest::ToolRun;
using nlohmann::json;

namespace {

// key -> type, from the lines `.BR key " (type)"` of the man page.
std::map<std::string, std::string> documentedKeys() {
    std::ifstream page(MODCTL_MAN_PAGE);
    std::map<std::string, std::string> keys;
    const std::regex entry(R"re(^\.BR ([a-z_]+) " \(([a-z ]+)\)"$)re");
    bool inSection = false;
    for (std::string line; std::getline(page, line);) {
        // Every .SH line resets the flag, which is set only for the exact JSON OUTPUT heading.
        // Entries in any other section are therefore ignored, and an unreadable page yields an
        // empty map.
        if (line.starts_with(".SH ")) inSection = line == ".SH JSON OUTPUT";
        std::smatch match;
        if (inSection && std::regex_match(line, match, entry)) keys[match[1]] = match[2];
    }
    return keys;
}

// Type names the function does not know return false, so a key documented with any other type
// fails. An empty array passes both list types, because all_of is true on no elements.
bool isOfType(const json& value, const std::string& type) {
    if (type == "integer") return value.is_number_integer();
    if (type == "number") return value.is_number();
    if (type == "string") return value.is_string();
    if (type == "boolean") return value.is_boolean();
    const auto allOf = [&](auto check) {
        return value.is_array() && std::all_of(value.begin(), value.end(), check);
    };
    if (type == "list of integers")
        return allOf([](const json& item) { return item.is_number_integer(); });
    if (type == "list of objects") return allOf([](const json& item) { return item.is_object(); });
    return false;
}

// The objects of one run, each checked against the contract; `result` is
// the last object's.
std::vector<json> checkedObjects(const ToolRun& run, const std::map<std::string, std::string>& keys,
                                 int32_t result) {
    std::vector<json> objects;
    for (const std::string& line : lines(run.out)) {
        SCOPED_TRACE(line);
        json object;
        try {
            // A line that fails to parse is reported and skipped, so the lines that follow it are
            // still checked.
            object = json::parse(line);
        } catch (const json::exception& e) {
            ADD_FAILURE() << "not JSON: " << e.what();
            continue;
        }
        // value() with a default of 0 makes a missing schema key fail just as a wrong value would.
        EXPECT_EQ(object.value("schema", 0), 1);
        for (const char* key : {"command", "result", "meaning"})
            EXPECT_TRUE(object.contains(key)) << key;
        for (const auto& [key, value] : object.items()) {
            const auto documented = keys.find(key);
            // Every key in every object must appear in the man page's section. A key found there
            // must also have the type the page gives for it.
            if (documented == keys.end())
                ADD_FAILURE() << "key \"" << key << "\" is not in modctl(1)";
            else
                EXPECT_TRUE(isOfType(value, documented->second))
                    << key << " is not " << documented->second;
        }
        objects.push_back(std::move(object));
    }
    // With no objects the run's standard error is shown, and the empty vector also fails the
    // caller's count check.
    if (objects.empty()) {
        ADD_FAILURE() << "no object; standard error: " << run.err;
        return objects;
    }
    // Only the last object's result is compared, because multi-object runs such as search print
    // several objects.
    EXPECT_EQ(objects.back()["result"], result);
    return objects;
}

// A single command family as the contract test drives it, with the number of objects and the
// result expected from a successful run.
struct Family {
    const char* what;
    std::vector<std::string> args;   // success on the bus below
    std::vector<std::string> silent; // the same at an address nobody answers ({}: none)
    std::size_t objects = 1;         // on success
    int32_t success = 0;
    // A non-empty global list also selects 19200 for the run, the rate given to the MODBUS panel
    // at address 7.
    std::vector<std::string> global{}; // before the command: protocol, rate
};

} // namespace

TEST(ModctlJsonContract, EveryOutcomeOfEveryFamilyIsOneDocumentedObject) {
    const auto keys = documentedKeys();
    // Requiring more than 40 keys guards against a man page that was not found or whose entries no
    // longer match the regex, both of which would leave the map nearly empty.
    ASSERT_GT(keys.size(), 40u) << "the man page's JSON keys were not found";
    for (const char* always : {"schema", "command", "result", "meaning", "reason"})
        ASSERT_TRUE(keys.contains(always)) << always;

    // DCON modules sit at addresses 1 to 5, and a MODBUS panel sits at 7 running at 19200. Address
    // 9 is left empty for the silent runs.
    SimulatedBus sim{"hmi@1", "adc@2", "dio@3", "dac@4", "keys@5", "hmi@7:19200,modbus"};
    sim.bus.pressKey(sim.bus.find(1), 4);
    const auto trace = std::filesystem::temp_directory_path() / "modctl-json-contract.log";
    // Writes a two-record trace for the monitor check at the end, where 17 is expected as the last
    // object's result.
    std::ofstream(trace) << "5.000000 COM1 > DCON 0 24 30 31 4D 0D\n"
                         << "5.100000 COM1 < DCON 17 silence\n";
    const std::vector<std::string> modbus{"--protocol", "modbus"};
    const std::vector<Family> families = {
        {"identity", {"info"}, {"--address", "9", "info"}},
        {"identity, MODBUS",
         {"--address", "7", "info", "--panel"},
         {"--address", "9", "info", "--panel"},
         1,
         0,
         modbus},
        {"name", {"set-name", "Panel"}, {"--address", "9", "set-name", "Panel"}},
        {"address change",
         {"--address", "2", "set-address", "0x21"},
         {"--address", "9", "set-address", "0x21"},
         1,
         -2},
        {"status", {"status"}, {"--address", "9", "status"}},
        {"watchdog", {"watchdog", "get"}, {"--address", "9", "watchdog", "get"}},
        {"host alive", {"watchdog", "host-ok"}, {}},
        {"safe values", {"--address", "3", "safe-values"}, {"--address", "9", "safe-values"}},
        {"display",
         {"lcd", "write", "0", "0", "Hi"},
         {"--address", "9", "lcd", "write", "0", "0", "Hi"}},
        {"key numbers", {"keys"}, {"--address", "9", "keys"}},
        {"key positions", {"keys", "--row-column"}, {"--address", "9", "keys", "--row-column"}},
        {"panel inputs", {"di"}, {"--address", "9", "di"}},
        {"panel outputs", {"do", "3"}, {"--address", "9", "do", "3"}},
        {"analog inputs", {"--address", "2", "ai", "0", "3"}, {"--address", "9", "ai", "0", "3"}},
        {"setpoint",
         {"--address", "2", "setpoint", "get", "0"},
         {"--address", "9", "setpoint", "get", "0"}},
        {"discrete lines", {"--address", "3", "dio", "read"}, {"--address", "9", "dio", "read"}},
        {"line roles", {"--address", "3", "dio", "config"}, {"--address", "9", "dio", "config"}},
        {"analog output",
         {"--address", "4", "dac", "set", "2.5"},
         {"--address", "9", "dac", "set", "2.5"}},
        {"diagnostics",
         {"--address", "7", "diag", "0"},
         {"--address", "9", "diag", "0"},
         1,
         0,
         modbus},
        {"raw frame", {"raw", "$01M"}, {"raw", "$09M"}},
        {"search",
         {"search", "--from", "1", "--to", "3"},
         {"search", "--from", "9", "--to", "9"},
         3},
        {"versions", {"version"}, {}},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.what);
        const std::string baud = family.global.empty() ? "9600" : "19200";
        // --json always comes first, then the global options, then the command, so the same prefix
        // applies to the success, silent, missing-port and refused runs.
        const auto withGlobal = [&](const std::vector<std::string>& args) {
            std::vector<std::string> all = {"--json"};
            all.insert(all.end(), family.global.begin(), family.global.end());
            all.insert(all.end(), args.begin(), args.end());
            return all;
        };
        const ToolRun success = sim.run(withGlobal(family.args), baud);
        EXPECT_EQ(success.exitCode, 0) << success.err;
        // A successful run must write nothing to standard error, so all of its output is the JSON
        // on standard output.
        EXPECT_EQ(success.err, "");
        EXPECT_EQ(checkedObjects(success, keys, family.success).size(), family.objects);

        // Families with no silent variant, marked {}, skip the check for a module that does not
        // answer.
        if (!family.silent.empty()) {
            const ToolRun silent = sim.run(withGlobal(family.silent), baud);
            EXPECT_EQ(silent.exitCode, 2);
            EXPECT_NE(silent.err, ""); // told to people as well
            EXPECT_EQ(checkedObjects(silent, keys, 17).size(), 1u);
        }

        // The version family is left out here. Every other family, given a device that does not
        // exist, must exit 5 with one object whose result is 6 and whose port names that device.
        if (family.args.front() != "version") {
            std::vector<std::string> missing = {"--port", "/dev/modctl-no-such-line"};
            const auto args = withGlobal(family.args);
            missing.insert(missing.end(), args.begin(), args.end());
            const ToolRun port = modctltest::runModctl(missing);
            EXPECT_EQ(port.exitCode, 5);
            EXPECT_NE(port.err, "");
            const auto objects = checkedObjects(port, keys, 6);
            ASSERT_EQ(objects.size(), 1u);
            EXPECT_EQ(objects[0]["port"], "/dev/modctl-no-such-line");
        }

        auto refused = withGlobal(family.args);
        // An unknown option appended after the command must exit 64 with result -64, and the
        // reason must name the option.
        refused.push_back("--no-such-option");
        const ToolRun usage = sim.run(refused, baud);
        EXPECT_EQ(usage.exitCode, 64);
        EXPECT_NE(usage.err, "");
        const auto objects = checkedObjects(usage, keys, -64);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_NE(objects[0]["reason"].get<std::string>().find("--no-such-option"),
                  std::string::npos);
    }

    // The monitor reads no line: its records, and an input it cannot read.
    const ToolRun records = modctltest::runModctl({"--json", "monitor", trace.string()});
    EXPECT_EQ(records.exitCode, 0) << records.err;
    EXPECT_EQ(checkedObjects(records, keys, 17).size(), 2u);
    std::filesystem::remove(trace);
    // The trace was removed just above, so the same monitor run now cannot read its input and must
    // report a usage failure as a single object.
    const ToolRun unreadable = modctltest::runModctl({"--json", "monitor", trace.string()});
    EXPECT_EQ(unreadable.exitCode, 64);
    EXPECT_EQ(checkedObjects(unreadable, keys, -64).size(), 1u);
}

// A refused command line is told as JSON even when the parse stopped before
// it reached --json, and names the command it was in.
TEST(ModctlJsonContract, UsageErrorsAreObjectsWhereverJsonStands) {
    // Each row pairs the arguments with the command name the object must carry. The name is empty
    // when the command itself is unknown, and --json appears after the bad argument in the first
    // two rows.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"--address", "300", "--json", "info"}, "info"},
        {{"lcd", "write", "40", "0", "x", "--json"}, "lcd write"},
        {{"--json", "explode"}, ""},
    };
    for (const auto& [args, command] : rows) {
        const ToolRun run = modctltest::runModctl(args);
        EXPECT_EQ(run.exitCode, 64);
        const auto printed = lines(run.out);
        ASSERT_EQ(printed.size(), 1u) << run.out;
        const json object = json::parse(printed[0]);
        EXPECT_EQ(object["result"], -64);
        EXPECT_EQ(object["command"], command);
        // The human-readable message on standard error still appears beside the JSON, marked with
        // the program name.
        EXPECT_TRUE(run.err.starts_with("modctl: ")) << run.err;
    }
}
