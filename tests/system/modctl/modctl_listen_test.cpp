// SPDX-License-Identifier: GPL-3.0-or-later
// modctl listen as a program on a simulated bus's tap while the library
// drives the bus: one JSON object per frame as heard, replies paired and
// timed, SIGINT ending it cleanly with its summary; --seconds ending it;
// CSV; the usage and line errors.
#include "scoped_lock_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>
#include <modproto.h>
#include <modsim/bus.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <map>
#include <thread>

#include "pty_peer.h"

using modctltest::lines;
using modctltest::runModctl;
using modctltest::RunningTool;
using modctltest::ToolRun;

namespace {

// The library on the bus's device: names read from modules 1 (no
// checksum), 2 (checksums) and 9 (nobody), ending with module 1.
class Master {
public:
    // com_ is built in the initialiser list, so it exists before ProtocolSwitch, ProtocolInit and
    // OpenPort, all of which are given port number 1.
    explicit Master(const std::string& device) : com_(1, device) {
        ProtocolSwitch(1);
        ProtocolInit();
        int32_t result = -1;
        handle_ = OpenPort(1, 9600, 8, 0, 1, 100, &result);
        EXPECT_EQ(result, MODPROTO_OK);
    }
    // Teardown runs in reverse order of setup: the port is closed before ProtocolDone.
    ~Master() {
        int32_t result = -1;
        ClosePort(handle_, &result);
        ProtocolDone();
    }
    // The results are ignored, since only the traffic matters to the listener. Address 9 never
    // answers, which supplies the no-reply case, and reading module 1 last makes each round end on
    // a frame that gets an answer.
    void round() {
        for (const auto& [address, crc] : {std::pair{1, 0}, {2, 1}, {9, 0}, {1, 0}}) {
            char name[MODPROTO_TEXT_MAX + 1] = {};
            int32_t result = -1;
            ReadModuleName(handle_, static_cast<uint8_t>(address), name, static_cast<uint8_t>(crc),
                           &result);
        }
    }

private:
    testsupport::ScopedComPort com_;
    modproto_handle handle_ = 0;
};

modsim::BusOptions tapped() {
    modsim::BusOptions options;
    options.tap = true;
    options.wireTime = true;
    return options;
}

} // namespace

TEST(ModctlListen, JsonFramesUntilInterruptedThenTheSummary) {
    testsupport::ScopedLockFolder locks;
    modsim::Bus bus(tapped());
    bus.addModule("hmi@1");
    bus.addModule("adc@2,crc");
    bus.start();
    // The listener is started before the master exists, so it is already reading the tap when the
    // first requests go out.
    RunningTool listen({"--port", bus.tapPath(), "--baud", "9600", "listen", "--json"});
    {
        Master master(bus.devicePath());
        // Until the listener is heard printing, and three rounds more.
        int rounds = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Rounds count only once the listener has printed something, giving three rounds heard
        // from start to finish. The ten-second limit ends the loop if it never prints.
        while (rounds < 3 && std::chrono::steady_clock::now() < until) {
            master.round();
            if (!listen.out().empty()) ++rounds;
        }
        ASSERT_EQ(rounds, 3) << "modctl listen printed nothing";
    }
    // Waits briefly after the last round before SIGINT, which must end the listener with exit 0
    // and the summary.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    listen.signal(SIGINT);
    const ToolRun run = listen.finish(5000);
    EXPECT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> printed = lines(run.out);
    // More than 12 lines are expected, because three counted rounds alone carry 3 × 4 = 12
    // requests, before any replies or the summary are added.
    ASSERT_GT(printed.size(), 12u);
    std::map<int, int> requests, replies;
    nlohmann::json request;
    // The last line is left out because it is the summary, which is parsed separately below.
    for (std::size_t i = 0; i + 1 < printed.size(); ++i) {
        const auto frame = nlohmann::json::parse(printed[i]);
        const std::string direction = frame.at("direction");
        // Listening may begin inside a frame: only the first may be a piece.
        if (direction == "unframed") {
            EXPECT_EQ(i, 0u) << printed[i];
            continue;
        }
        EXPECT_EQ(frame.at("protocol"), "DCON") << printed[i];
        const int address = frame.at("address");
        // Only module 2 is read with a checksum, so only its frames may report "right". Every
        // other address reports "none".
        EXPECT_EQ(frame.at("check"), address == 2 ? "right" : "none") << printed[i];
        if (direction == "request") {
            EXPECT_EQ(frame.at("command"), "$M") << printed[i];
            // The latest request is kept so the reply that follows can be paired with it by number
            // and address.
            request = frame;
            ++requests[address];
            continue;
        }
        ASSERT_EQ(direction, "reply") << printed[i];
        ++replies[address];
        if (request.is_null()) continue; // its request came before listening began
        EXPECT_EQ(frame.at("request"), request.at("number")) << printed[i];
        EXPECT_EQ(address, request.at("address")) << printed[i];
        EXPECT_GT(frame.at("since_request_ms").get<double>(), 0.0) << printed[i];
        EXPECT_EQ(frame.at("hex").get<std::string>().substr(0, 2), "21") << printed[i]; // "!"
    }
    const auto summary = nlohmann::json::parse(printed.back()).at("summary");
    EXPECT_EQ(summary.at("protocol"), "DCON");
    for (const auto& module : summary.at("modules")) {
        const int address = module.at("address");
        EXPECT_EQ(module.at("requests"), requests[address]) << address;
        EXPECT_EQ(module.at("replies"), replies[address]) << address;
        EXPECT_EQ(module.at("check_errors"), 0) << address;
        // Address 9 never answers, so each of its requests counts as a no-reply and it has no
        // average response time.
        if (address == 9) {
            EXPECT_EQ(module.at("no_replies"), requests[9]);
            EXPECT_TRUE(module.at("average_response_ms").is_null());
        } else {
            EXPECT_GT(module.at("average_response_ms").get<double>(), 0.0) << address;
            EXPECT_GE(module.at("longest_response_ms").get<double>(),
                      module.at("average_response_ms").get<double>())
                << address;
        }
    }
    // Three modules are expected: 1 and 2, which answer, and 9, which never does.
    EXPECT_EQ(summary.at("modules").size(), 3u);
}

TEST(ModctlListen, SecondsEndAQuietListening) {
    modsim::Bus bus(tapped());
    bus.addModule("hmi@1");
    bus.start();
    const auto start = std::chrono::steady_clock::now();
    // With no master on the bus the tap stays quiet, so the run lasts the full 0.5 s and reports 0
    // bytes heard.
    const ToolRun text = runModctl({"--port", bus.tapPath(), "listen", "--seconds", "0.5"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_NE(text.out.find("protocol not recognised, 0 bytes heard"), std::string::npos)
        << text.out;
    const ToolRun csv = runModctl({"--port", bus.tapPath(), "listen", "--seconds", "0.2", "--csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    const auto csvLines = lines(csv.out);
    // Since no frames were heard, the CSV holds only three lines: the frame header, a blank
    // separator and the start of the summary table's header.
    ASSERT_EQ(csvLines.size(), 3u) << csv.out;
    EXPECT_EQ(csvLines[0], "time_ms,direction,protocol,address,function,command,check,"
                           "since_request_ms,hex,decoded");
    EXPECT_EQ(csvLines[1], "");
    EXPECT_EQ(csvLines[2].substr(0, 17), "address,requests,");
}

TEST(ModctlListen, UsageAndLineErrors) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"listen", "--protocol", "ascii"}, 64, "--protocol"},
        {{"listen", "--framing", "9N1"}, 64, "--framing 9N1"},
        {{"listen", "--csv", "--json"}, 64, "exclude each other"},
        {{"--port", "/nonexistent/tty", "listen", "--seconds", "1"}, 5, "no such device"},
        {{"--port", "rfc2217://127.0.0.1:7000", "listen", "--seconds", "1"}, 5, "raw TCP port"},
    };
    // Usage errors exit 64 and line errors exit 5. In every case the message goes to standard
    // error and standard output stays empty.
    for (const Case& c : cases) {
        const ToolRun run = runModctl(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}
