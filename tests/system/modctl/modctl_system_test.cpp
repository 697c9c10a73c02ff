// SPDX-License-Identifier: GPL-3.0-or-later
// modctl against simulated modules, both protocols: each command family
// prints what the module holds and leaves its mark in the module's state;
// JSON output parses back; search finds the demo bus; monitor decodes a
// request and its reply, names every control character and skips lines too
// long to be records.
#include "simulated_bus.h"

#include <gtest/gtest.h>
#include <modsim/bus.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

using modctltest::kTimeout;
using modctltest::lines;
using modctltest::runModctl;
using modctltest::SimulatedBus;
using modctltest::ToolRun;

namespace {

// One command: what to prepare on the bus, the arguments, lines the output
// must hold, and what the module must hold afterwards.
struct CommandRow {
    using Prepare = std::function<void(modsim::Bus&)>;
    using Check = std::function<void(const SimulatedBus&)>;
    // Describes one command step as data; `what` is the trace label and must outlive the row,
    // since it is held as a bare pointer that string literals satisfy. `prepare` and `check` may
    // be left empty, and an empty `printed` means only the exit code and `check` are tested.
    CommandRow(const char* what, Prepare prepare, std::vector<std::string> args,
               std::vector<std::string> printed, Check check = {})
        : what(what), prepare(std::move(prepare)), args(std::move(args)),
          printed(std::move(printed)), check(std::move(check)) {}

    const char* what;
    Prepare prepare;
    std::vector<std::string> args;
    std::vector<std::string> printed;
    Check check;
};

// Runs the rows in order against one bus whose state carries across rows. Later rows rely on this:
// reading back a name, a watchdog or a setpoint only passes if an earlier row wrote it.
void runRows(const SimulatedBus& sim, const std::vector<CommandRow>& rows, const std::string& baud,
             const std::vector<std::string>& global) {
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Takes `sim` as const yet has to change the bus, because prepare steps such as
        // `setInputs` and `pressKey` change the simulated module before the command runs.
        if (row.prepare) row.prepare(const_cast<modsim::Bus&>(sim.bus));
        // The global arguments go first, so a suite-wide `--protocol` or `--address` comes before
        // each row's own arguments.
        std::vector<std::string> args = global;
        args.insert(args.end(), row.args.begin(), row.args.end());
        const ToolRun run = sim.run(args, baud);
        // An ASSERT here returns from `runRows`, so a failing command stops every later row, which
        // would only fail anyway on the state it left behind.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto printed = lines(run.out);
        // Each expected line only has to appear somewhere in the output as a whole line; order and
        // extra lines are not checked.
        for (const std::string& expected : row.printed)
            EXPECT_NE(std::find(printed.begin(), printed.end(), expected), printed.end())
                << "missing \"" << expected << "\" in:\n"
                << run.out;
        if (row.check) row.check(sim);
    }
}

// The name as the module holds it, up to its first zero byte.
std::string heldName(const modsim::ModuleState& s) {
    // If there is no zero byte, `find` gives npos and `substr(0, npos)` keeps the whole name.
    return s.name.substr(0, s.name.find('\0'));
}

} // namespace

TEST(ModctlSystem, DconCommandFamilies) {
    // Four modules at addresses 1 to 4; rows without `--address` expect the values of module 1.
    SimulatedBus sim{"hmi@1", "adc@2", "dio@3", "dac@4"};
    const std::vector<CommandRow> rows = {
        {"identity",
         {},
         {"info"},
         {"name: OPXDISP", "firmware: A2.10", "configured_address: 1", "baud: 9600",
          "checksum: false"}},
        {"name in Windows-1251",
         {},
         {"set-name", "Пульт №1"},
         {},
         [](auto& s) {
             // Compares the raw bytes the module stores, not UTF-8, so this checks that modctl
             // converted the name before sending it. The next row checks that the conversion is
             // undone on reading.
             EXPECT_EQ(heldName(s.state(1)), "\xCF\xF3\xEB\xFC\xF2 \xB9"
                                             "1");
         }},
        {"name read back as UTF-8", {}, {"info"}, {"name: Пульт №1"}},
        {"LCD text",
         {},
         {"lcd", "write", "2", "1", "Привет"},
         {},
         [](auto& s) {
             // Six letters take six bytes here, starting at column 2, which shows one byte per
             // character on the display.
             EXPECT_EQ(s.bus.lcdLine(s.bus.find(1), 1).substr(2, 6), "\xCF\xF0\xE8\xE2\xE5\xF2");
         }},
        {"cursor",
         {},
         {"lcd", "cursor", "5", "2"},
         {},
         [](auto& s) {
             // The command's arguments are column then row: `cursor 5 2` gives column 5, row 2.
             EXPECT_EQ(s.state(1).cursorColumn, 5);
             EXPECT_EQ(s.state(1).cursorRow, 2);
         }},
        {"smooth backlight",
         {},
         {"lcd", "backlight", "7", "--smooth", "on"},
         {},
         [](auto& s) {
             EXPECT_TRUE(s.state(1).backlightSmooth);
             EXPECT_EQ(s.state(1).backlightLevel, 7);
         }},
        {"display mode",
         {},
         {"lcd", "mode", "--cursor", "on", "--blink", "on"},
         {},
         [](auto& s) { EXPECT_EQ(s.state(1).displayMode, 0x7); }},
        {"user character",
         {},
         {"lcd", "pattern", "3", "10001", "01010", "00100", "00100", "00100", "00100", "00100",
          "11111", "--code", "0x41"},
         {},
         [](auto& s) {
             // Each pattern argument is read as a 5-bit binary row with its leftmost digit
             // highest: "10001" is 0x11, "01010" is 0x0A and "11111" is 0x1F. Slot 3 is the
             // pattern's first argument.
             const modsim::CharPattern p = s.state(1).patterns[3];
             EXPECT_EQ(p.rows[0], 0x11);
             EXPECT_EQ(p.rows[1], 0x0A);
             EXPECT_EQ(p.rows[7], 0x1F);
         }},
        {"code page",
         {},
         {"lcd", "codepage", "1"},
         {},
         [](auto& s) { EXPECT_EQ(s.state(1).codePage, 1); }},
        {"LED", {}, {"led", "on"}, {}, [](auto& s) { EXPECT_TRUE(s.state(1).userLed); }},
        {"buzzer",
         {},
         {"beep", "1000"},
         {},
         [](auto& s) { EXPECT_EQ(s.state(1).buzzerTone, 1000); }},
        {"outputs", {}, {"do", "0x05"}, {}, [](auto& s) { EXPECT_EQ(s.state(1).outputs, 5u); }},
        {"inputs", [](auto& bus) { bus.setInputs(bus.find(1), 0x0A); }, {"di"}, {"inputs: 0x0A"}},
        {"key buffer",
         [](auto& bus) {
             bus.pressKey(bus.find(1), 7);
             bus.pressKey(bus.find(1), 12);
         },
         {"keys"},
         {"keys: 7 12"},
         [](auto& s) { EXPECT_TRUE(s.state(1).keys.empty()); }},
        {"key beep",
         {},
         {"keys", "beep", "on"},
         {},
         [](auto& s) { EXPECT_TRUE(s.state(1).keyBeep); }},
        {"watchdog set",
         {},
         {"watchdog", "set", "25"},
         {},
         [](auto& s) {
             EXPECT_EQ(s.state(1).watchdogTimeout, 25);
             EXPECT_TRUE(s.state(1).watchdogEnabled);
         }},
        {"watchdog read back", {}, {"watchdog", "get"}, {"value: 25", "enabled: true"}},
        {"status", {}, {"status"}, {"watchdog_expired: false"}},
        {"analog inputs",
         [](auto& bus) {
             bus.setAnalog(bus.find(2), 0, 100);
             bus.setAnalog(bus.find(2), 1, -200);
             bus.setAnalog(bus.find(2), 2, 300);
         },
         {"--address", "2", "ai", "0", "2", "--csv"},
         {"time,ch0,ch1,ch2"}},
        {"setpoint defined",
         {},
         {"--address", "2", "setpoint", "set", "2", "--channel", "1", "--threshold", "-500",
          "--mode", "1", "--output-port", "B", "--bit", "3", "--action", "set"},
         {},
         [](auto& s) {
             // Options map to stored fields: `--output-port B` is held as port 1, and `--action
             // set` is held as true.
             const modsim::Setpoint p = s.state(2).setpoints[2];
             EXPECT_TRUE(p.defined);
             EXPECT_EQ(p.channel, 1);
             EXPECT_EQ(p.threshold, -500);
             EXPECT_EQ(p.mode, 1);
             EXPECT_EQ(p.port, 1);
             EXPECT_EQ(p.bit, 3);
             EXPECT_TRUE(p.action);
         }},
        {"setpoint enabled",
         {},
         {"--address", "2", "setpoint", "enable", "2", "on"},
         {},
         [](auto& s) { EXPECT_TRUE(s.state(2).setpoints[2].enabled); }},
        {"setpoint read back",
         {},
         {"--address", "2", "setpoint", "get", "2"},
         {"channel: 1", "threshold: -500", "mode: 1", "output_port: B", "bit: 3", "action: set",
          "enabled: true"}},
        {"intelligent mode",
         {},
         {"--address", "2", "intelligent", "on"},
         {},
         [](auto& s) { EXPECT_NE(s.state(2).intellect, 0); }},
        {"setpoints cleared",
         {},
         {"--address", "2", "setpoint", "clear"},
         {},
         [](auto& s) { EXPECT_FALSE(s.state(2).setpoints[2].defined); }},
        {"discrete line roles",
         {},
         {"--address", "3", "dio", "config"},
         {"config: 0x00 0x00 0xFF 0x07"}},
        {"discrete outputs",
         {},
         {"--address", "3", "dio", "write", "0x01", "0x02", "0", "0"},
         {},
         [](auto& s) { EXPECT_EQ(s.state(3).outputs & 0xFFFF, 0x0201u); }},
        {"discrete lines",
         [](auto& bus) { bus.setInputs(bus.find(3), 0x00A0B0C0); },
         {"--address", "3", "dio", "read"},
         {"inputs: 0x01 0x02 0xA0 0x00"}},
        {"safe value",
         {},
         {"--address", "3", "safe-values"},
         {},
         [](auto& s) { EXPECT_EQ(s.state(3).safeOutputs, s.state(3).outputs); }},
        {"analog output",
         {},
         {"--address", "4", "dac", "set", "5"},
         {},
         [](auto& s) { EXPECT_EQ(s.state(4).dacOutput[0], 5000); }},
        {"raw frame", {}, {"raw", "$01M"}, {"reply_text: !01Пульт №1<CR>"}},
        {"new address",
         {},
         {"--address", "2", "set-address", "0x21", "--new-baud", "19200"},
         {"new_address: 33", "new_baud: 19200"},
         [](auto& s) {
             // Copies the state once, so all three checks see the same snapshot.
             const modsim::ModuleState adc = s.state(2);
             // Only the stored settings change. The active address stays 2, which is why the later
             // `version` row, using the default address, is not affected.
             EXPECT_EQ(adc.stored.address, 0x21);
             EXPECT_EQ(adc.stored.baud, 19200);
             EXPECT_EQ(adc.active.address, 2); // until the module restarts
         }},
        {"versions",
         {},
         {"version"},
         {"package_version: " MODCTL_PACKAGE_VERSION, "library_interface_version: 4"}},
    };
    // DCON rows run at 9600 with no global arguments, so each row sets its own address.
    runRows(sim, rows, "9600", {});
}

// The values on each line must be whatever the simulator reports for channels 0 to 2. Each line
// starts with a 29-character local timestamp.
TEST(ModctlSystem, AnalogReadsPrintTheModulesValuesOneTimeStampedLineEach) {
    SimulatedBus sim{"adc@2"};
    for (int channel = 0; channel < 3; ++channel)
        sim.bus.setAnalog(sim.bus.find(2), channel, static_cast<int16_t>(100 * channel - 50));
    // `--every 0` with `--count 3` gives three reads back to back, so the test does not wait.
    const ToolRun run = sim.run({"--address", "2", "ai", "0", "2", "--every", "0", "--count", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out;
    // Built from `analogValue` rather than from the numbers just set, so any scaling the simulator
    // applies is followed. With values -50, 50 and 150 this would be " -50 50 150".
    const std::string values = " " + std::to_string(sim.bus.analogValue(sim.bus.find(2), 0)) + " " +
                               std::to_string(sim.bus.analogValue(sim.bus.find(2), 1)) + " " +
                               std::to_string(sim.bus.analogValue(sim.bus.find(2), 2));
    for (const std::string& row : rows) {
        // In "YYYY-MM-DDThh:mm:ss.mmm+hh:mm" the 'T' is at index 10, the offset sign at 23 and the
        // offset colon at 26, 29 characters in all.
        EXPECT_EQ(row.size(), 29 + values.size()) << row; // 2026-12-17T03:50:01.123+03:00
        EXPECT_EQ(row.substr(29), values);
        EXPECT_EQ(row[10], 'T');
        EXPECT_TRUE(row[23] == '+' || row[23] == '-') << row;
        EXPECT_EQ(row[26], ':') << row;
    }
}

TEST(ModctlSystem, ModbusCommandFamilies) {
    // A single module at address 7 that speaks Modbus at 19200.
    SimulatedBus sim{"hmi@7:19200,modbus"};
    const std::vector<CommandRow> rows = {
        {"identity",
         {},
         {"info", "--panel"},
         {"name: OPXDISP", "firmware: (not supported by this protocol)", "configured_address: 7",
          "baud: 19200"}},
        {"LCD text",
         {},
         {"lcd", "write", "0", "0", "Тест"},
         {},
         [](auto& s) {
             // "Тест" takes four bytes on the display, one byte per letter, so a four-byte slice
             // from column 0 is compared.
             EXPECT_EQ(s.bus.lcdLine(s.bus.find(7), 0).substr(0, 4), "\xD2\xE5\xF1\xF2");
         }},
        {"LED", {}, {"led", "on"}, {}, [](auto& s) { EXPECT_TRUE(s.state(7).userLed); }},
        {"outputs", {}, {"do", "3"}, {}, [](auto& s) { EXPECT_EQ(s.state(7).outputs, 3u); }},
        {"inputs", [](auto& bus) { bus.setInputs(bus.find(7), 0x05); }, {"di"}, {"inputs: 0x05"}},
        {"buzzer", {}, {"beep", "440"}, {}, [](auto& s) { EXPECT_EQ(s.state(7).buzzerTone, 440); }},
        {"key buffer", [](auto& bus) { bus.pressKey(bus.find(7), 9); }, {"keys"}, {"keys: 9"}},
        {"diagnostics echo", {}, {"diag", "0"}, {"sub_function: 0", "value: 0"}},
        {"status", {}, {"status"}, {"watchdog_expired: false"}},
        {"new address",
         {},
         {"set-address", "8"},
         {"new_address: 8"},
         [](auto& s) { EXPECT_EQ(s.state(7).stored.address, 8); }},
    };
    // The global arguments send every row to module 7 over Modbus, and the line is opened at 19200
    // to match the module.
    runRows(sim, rows, "19200", {"--protocol", "modbus", "--address", "7"});
}

TEST(ModctlSystem, JsonOutputParsesBack) {
    SimulatedBus sim{"hmi@1", "adc@2"};
    const ToolRun info = sim.run({"--json", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const auto object = nlohmann::json::parse(info.out);
    EXPECT_EQ(object["command"], "info");
    EXPECT_EQ(object["address"], 1);
    EXPECT_EQ(object["name"], "OPXDISP");
    EXPECT_EQ(object["baud"], 9600);
    EXPECT_EQ(object["checksum"], false);
    EXPECT_EQ(object["result"], 0);
    EXPECT_EQ(object["meaning"], "success");

    // No module answers at address 9. The run exits with 2, yet it still prints a JSON object to
    // standard output carrying result 17 and its meaning.
    const ToolRun silent = sim.run({"--json", "--address", "9", "status"});
    EXPECT_EQ(silent.exitCode, 2);
    const auto failure = nlohmann::json::parse(silent.out);
    EXPECT_EQ(failure["result"], 17);
    EXPECT_EQ(failure["meaning"], "the module does not answer");

    // Channel 4 is set to 1234; `ai 4 5` reads channels 4 and 5, so each record has two values and
    // `first` is 4.
    sim.bus.setAnalog(sim.bus.find(2), 4, 1234);
    const ToolRun reads =
        sim.run({"--json", "--address", "2", "ai", "4", "5", "--every", "1", "--count", "2"});
    ASSERT_EQ(reads.exitCode, 0) << reads.err;
    // With `--json` and `--count 2`, each read is one JSON object on its own line, not one array.
    const auto rows = lines(reads.out);
    ASSERT_EQ(rows.size(), 2u);
    for (const std::string& row : rows) {
        const auto read = nlohmann::json::parse(row);
        EXPECT_EQ(read["first"], 4);
        ASSERT_EQ(read["values"].size(), 2u);
        EXPECT_EQ(read["values"][0], 1234);
        EXPECT_FALSE(read["time"].get<std::string>().empty());
    }
}

TEST(ModctlSystem, SearchFindsTheDemoBusModules) {
    SimulatedBus sim{"hmi@1", "adc@2", "dio@3", "dac@4", "keys@5", "hmi@7:19200,modbus"};
    // The DCON search over addresses 0 to 8 lists only the DCON modules, in address order. The
    // Modbus panel at 7 does not appear even though it is in that range.
    const ToolRun dcon =
        sim.run({"search", "--rates", "9600,19200", "--from", "0", "--to", "8", "--format", "csv"});
    ASSERT_EQ(dcon.exitCode, 0) << dcon.err;
    EXPECT_EQ(lines(dcon.out),
              (std::vector<std::string>{"address,baud,checksum,name", "1,9600,false,OPXDISP",
                                        "2,9600,false,QLEX-ADC", "3,9600,false,QLEX-DIO",
                                        "4,9600,false,7024", "5,9600,false,OPXKEYS"}));

    // The thorough search (every read at the full window) lists the same.
    const ToolRun thorough = sim.run({"search", "--thorough", "--rates", "9600,19200", "--from",
                                      "0", "--to", "8", "--format", "csv"});
    ASSERT_EQ(thorough.exitCode, 0) << thorough.err;
    EXPECT_EQ(thorough.out, dcon.out);
    // `--turnaround` values of 4 and 1001 and a non-number are each refused with usage exit code
    // 64 before any search starts.
    for (const char* bound : {"4", "1001", "x"})
        EXPECT_EQ(sim.run({"search", "--turnaround", bound}).exitCode, 64) << bound;

    // Limiting the range to 6 to 8 leaves only the Modbus panel at 7, found at its own rate of
    // 19200.
    const ToolRun modbus = sim.run({"--protocol", "modbus", "--json", "search", "--rates",
                                    "9600,19200", "--from", "6", "--to", "8"});
    ASSERT_EQ(modbus.exitCode, 0) << modbus.err;
    const auto found = lines(modbus.out);
    ASSERT_EQ(found.size(), 1u) << modbus.out;
    const auto panel = nlohmann::json::parse(found[0]);
    EXPECT_EQ(panel["address"], 7);
    EXPECT_EQ(panel["baud"], 19200);
    EXPECT_EQ(panel["name"], "OPXDISP");
}

TEST(ModctlSystem, MonitorShowsARequestAndItsReplyDecoded) {
    SimulatedBus sim{"hmi@1"};
    // `monitor --run` starts the inner modctl command and records its traffic. The inner command
    // is given as a single string with the bus device and timeout built in, because it does not
    // pass through `sim.line`.
    const ToolRun run = runModctl({"monitor", "--run",
                                   std::string(MODCTL_PATH) + " --port " + sim.bus.devicePath() +
                                       " --timeout " + kTimeout + " info"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto printed = lines(run.out);
    const auto has = [&](const std::string& tail) {
        return std::any_of(printed.begin(), printed.end(),
                           [&](const std::string& line) { return line.ends_with(tail); });
    };
    // Records are matched on how they end, since each printed record starts with a time that
    // changes from run to run.
    EXPECT_TRUE(has("COM1 > 24 30 31 4D 0D  $01M<CR>  module 01, command $M; no checksum"))
        << run.out;
    EXPECT_TRUE(has("COM1 < 21 30 31 4F 50 58 44 49 53 50 0D  !01OPXDISP<CR>  reply ! "
                    "(accepted), module 01, data \"OPXDISP\"; no checksum"))
        << run.out;
    // The inner command's own output is passed through alongside the decoded records.
    EXPECT_NE(std::find(printed.begin(), printed.end(), "name: OPXDISP"), printed.end());

    // The same records from a trace file, as JSON.
    const auto path = std::filesystem::temp_directory_path() / "modctl-monitor-test.log";
    // Each trace line has a time in seconds, a port, a direction, a protocol, a result code and
    // then the bytes or the word "silence". The silence follows the request by 5.1 - 5.0 = 0.1 s,
    // which the JSON gives as `time_ms` 100.
    std::ofstream(path) << "5.000000 COM2 > MODBUS 0 01 83 02 C0 F1\n"
                        << "5.100000 COM2 < MODBUS 17 silence\n";
    const ToolRun file = runModctl({"--json", "monitor", path.string()});
    std::filesystem::remove(path);
    ASSERT_EQ(file.exitCode, 0) << file.err;
    const auto records = lines(file.out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(records[0])["decoded"],
              "module 01, exception 02 ILLEGAL DATA ADDRESS, to function 03; CRC right");
    const auto silence = nlohmann::json::parse(records[1]);
    EXPECT_EQ(silence["decoded"], "silence: no reply; result 17");
    // The silence record has no bytes of its own, so module 1 comes from the request before it,
    // whose first byte is 01.
    EXPECT_EQ(silence["module"], 1);
    EXPECT_DOUBLE_EQ(silence["time_ms"].get<double>(), 100.0);
}

// 0x1F once had no name and crashed the monitor; a line past the bound on a
// record's length is skipped, told once on standard error, and the records
// after it still decoded.
TEST(ModctlSystem, MonitorNamesUnitSeparatorAndSkipsOverLongLines) {
    // Four records: a DCON reply ending in 0x1F, a 10000-space line, a line with a huge time, and
    // a Modbus reply 0.1 s after the first.
    const auto path = std::filesystem::temp_directory_path() / "modctl-monitor-bounds-test.log";
    std::ofstream(path) << "1.000000 COM1 < DCON 0 1F 0D\n"
                        << std::string(10000, ' ') << "\n"
                        << "9223372036854.775808 COM1 > DCON 0 41\n"
                        << "1.100000 COM1 < MODBUS 0 07 11 1F 01 FF\n";
    // Exit code 0 even though a line was skipped: the skip is reported, not treated as an error.
    const ToolRun run = runModctl({"monitor", path.string()});
    std::filesystem::remove(path);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only two records are printed. The huge-time line does not appear, and times are counted from
    // the first record, so 1.1 s shows as 100.000 ms. The byte count 1F is shown in decimal as 31.
    EXPECT_EQ(lines(run.out),
              (std::vector<std::string>{
                  "     0.000 ms COM1 < 1F 0D  <US><CR>  reply, data \"<US>\"; no checksum",
                  "   100.000 ms COM1 < 07 11 1F 01 FF  <BEL><DC1><US><SOH>я  module 07, "
                  "function 11 Report Slave ID, bytes 31; CRC wrong"}));
    // Exactly one line on standard error, counting the skipped over-long lines instead of
    // reporting each one.
    EXPECT_EQ(run.err, "modctl: monitor: 1 over-long line skipped\n");
}
