// SPDX-License-Identifier: GPL-3.0-or-later
// The bus's tap (--tap, --tap-chunks): a second device that hears every
// request and every reply in the order they crossed the bus, at once, paced
// by wire time, or in a USB adapter's bursts; nothing written to it reaches
// the bus; its link comes and goes with the bus.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "sim_fixture.h"

using namespace simtest;

namespace {

// Gathers what the tap hands over until `expected` bytes are in or it has
// been quiet for a while.
std::string gather(RawLine& tap, std::size_t expected) {
    std::string heard;
    while (heard.size() < expected) {
        const std::string more = tap.receive(500);
        if (more.empty()) break;
        heard += more;
    }
    return heard;
}

} // namespace

TEST(BusTap, HearsEveryRequestAndReplyInTheirOrder) {
    const std::string readInputs = rtu(bytes({7, 0x02, 0, 0, 0, 8}));
    const std::vector<Exchange> exchanges = {
        {"$01M\r", "!01OPXDISP\r"},
        {dconChecked("$02M"), dconChecked("!02QLEX-ADC")},
        {"$09M\r", ""}, // nobody at 09
        {"$01F\r", "!01A2.10\r"},
        {readInputs, rtu(bytes({7, 0x02, 1, 0}))},
    };
    struct Case {
        const char* name;
        bool wireTime;
        bool chunks;
    } cases[] = {{"at once", false, false},
                 {"with wire time", true, false},
                 {"in bursts", false, true},
                 {"with wire time in bursts", true, true}};
    for (const Case& c : cases) {
        modsim::BusOptions options;
        options.tap = true;
        options.wireTime = c.wireTime;
        options.tapChunks = c.chunks;
        modsim::Bus bus(options);
        bus.addModule("hmi@1");
        bus.addModule("adc@2,crc");
        bus.addModule("hmi@7,modbus");
        bus.start();
        RawLine tap(bus.tapPath(), 9600);
        RawLine line(bus.devicePath(), 9600);
        std::string expected;
        for (const Exchange& e : exchanges) {
            line.send(e.request);
            EXPECT_EQ(line.receive(e.reply.empty() ? 60 : 500), e.reply) << c.name;
            expected += e.request + e.reply;
        }
        EXPECT_EQ(gather(tap, expected.size()), expected) << c.name;
    }
}

TEST(BusTap, NothingWrittenToTheTapReachesTheBus) {
    modsim::BusOptions options;
    options.tap = true;
    modsim::Bus bus(options);
    bus.addModule("hmi@1");
    bus.start();
    RawLine tap(bus.tapPath(), 9600);
    RawLine line(bus.devicePath(), 9600);
    tap.send("$01M\r");
    EXPECT_EQ(line.receive(200), "");
    EXPECT_EQ(bus.state(0).requestsAnswered, 0u);
    EXPECT_EQ(line.ask("$01M\r", 500), "!01OPXDISP\r"); // the bus itself still answers
}

TEST(BusTap, ItsLinkLastsAsLongAsTheBus) {
    const std::string link = "/tmp/modsim-tap-test-" + std::to_string(getpid());
    modsim::BusOptions options;
    options.tapLinkPath = link;
    modsim::Bus bus(options);
    bus.addModule("hmi@1");
    EXPECT_EQ(bus.tapPath(), "");
    bus.start();
    ASSERT_NE(bus.tapPath(), "");
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), bus.tapPath());
    bus.stop();
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0);
}
