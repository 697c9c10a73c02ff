// SPDX-License-Identifier: GPL-3.0-or-later
// mbpoll reads and writes the simulated MODBUS panel; the panel's state must
// show every write, and mbpoll must read back what the panel holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "modsim/bus.h"

namespace {

class MbpollPanel : public ::testing::Test {
protected:
    void SetUp() override {
        panel_ = bus_.addModule("hmi@7:19200,modbus");
        bus_.start();
    }

    // Runs mbpoll once (0-based references) with `options`, writing `values`
    // when given, and returns its output and exit status.
    std::pair<std::string, int> mbpoll(const std::string& options, const std::string& values = "") {
        const std::string command = std::string(MBPOLL_PROGRAM) +
                                    " -m rtu -a 7 -b 19200 -P none -0 -1 -o 0.5 " + options + " " +
                                    bus_.devicePath() + " " + values + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        const int status = pclose(pipe);
        return {out, WEXITSTATUS(status)};
    }
    // The "[ref]: value" lines of a read.
    std::map<int, long> read(const std::string& args) {
        const auto [out, status] = mbpoll(args);
        EXPECT_EQ(status, 0) << out;
        std::map<int, long> values;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            int ref;
            long value;
            if (std::sscanf(line.c_str(), "[%d]: %ld", &ref, &value) == 2) values[ref] = value;
        }
        return values;
    }
    void write(const std::string& options, const std::string& values) {
        const auto [out, status] = mbpoll(options, values);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("Written"), std::string::npos) << out;
    }

    modsim::Bus bus_;
    modsim::Bus::ModuleId panel_ = 0;
};

} // namespace

TEST_F(MbpollPanel, ReadsCoilsInputsAndKeyRegisters) {
    bus_.setInputs(panel_, 0x81);
    bus_.pressKey(panel_, 8); // row 2, column 2
    bus_.pressKey(panel_, 30);
    const auto coils = read("-t 0 -r 0 -c 15");
    ASSERT_EQ(coils.size(), 15u);
    EXPECT_EQ(coils.at(8), 1);  // display on
    EXPECT_EQ(coils.at(11), 1); // backlight on
    EXPECT_EQ(coils.at(13), 0);
    const auto inputs = read("-t 1 -r 0 -c 8");
    ASSERT_EQ(inputs.size(), 8u);
    EXPECT_EQ(inputs.at(0), 1);
    EXPECT_EQ(inputs.at(1), 0);
    EXPECT_EQ(inputs.at(7), 1);
    const auto keys = read("-t 3 -r 80 -c 9");
    ASSERT_EQ(keys.size(), 9u);
    EXPECT_EQ(keys.at(80), 2);
    EXPECT_EQ(keys.at(81), 0x22);
    EXPECT_EQ(keys.at(82), 0x56);
    EXPECT_EQ(keys.at(83), 0);
    EXPECT_TRUE(bus_.state(panel_).keys.empty());
}

TEST_F(MbpollPanel, WritesHoldingRegistersAndCoilsThePanelShows) {
    write("-t 4 -r 20", "72 105 33");      // "Hi!" at row 1
    write("-t 4 -r 145", "1000");          // buzzer tone
    write("-t 4 -r 88", "31 17 17 31");    // user character 1, rows 0 to 3
    write("-t 0 -r 0", "1 0 1 1 0 0 0 1"); // outputs
    write("-t 0 -r 13", "1");              // user LED
    const modsim::ModuleState s = bus_.state(panel_);
    EXPECT_EQ(bus_.lcdLine(panel_, 1).substr(0, 3), "Hi!");
    EXPECT_EQ(s.buzzerTone, 1000);
    EXPECT_EQ(s.patterns[1].rows[0], 31);
    EXPECT_EQ(s.patterns[1].rows[3], 31);
    EXPECT_EQ(s.outputs, 0x8Du);
    EXPECT_TRUE(s.userLed);
    const auto cells = read("-t 4 -r 20 -c 3");
    EXPECT_EQ(cells.at(20), 'H');
    EXPECT_EQ(cells.at(22), '!');
}

TEST_F(MbpollPanel, RefusedRequestsComeBackAsExceptions) {
    const auto [past, pastStatus] = mbpoll("-t 1 -r 8 -c 1"); // inputs 0 to 7 only
    EXPECT_NE(pastStatus, 0);
    EXPECT_NE(past.find("Illegal data address"), std::string::npos) << past;
    const auto [value, valueStatus] = mbpoll("-t 4 -r 146", "99"); // brightness 0 to 15
    EXPECT_NE(valueStatus, 0);
    EXPECT_NE(value.find("Illegal data value"), std::string::npos) << value;
    EXPECT_EQ(bus_.state(panel_).backlightLevel, 15);
}
