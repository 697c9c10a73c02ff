// SPDX-License-Identifier: GPL-3.0-or-later
// The listener on a tap of a simulated MODBUS bus that libmodbus drives
// (listen_libmodbus_master, a separate process): every frame libmodbus's
// debug trace says it sent and every reply it received is heard, in order,
// with its direction, module, function, CRC verdict and pairing, nothing
// lost and nothing invented; the protocol recognised from the first
// frames - at 9600 and 115200 bit/s, back to back, the tap handing bytes
// over at once or in a USB adapter's bursts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <modsim/bus.h>
#include <sstream>

#include "heard_versus_master.h"
#include "listener_thread.h"

using namespace testsupport;

namespace {

struct MasterRun {
    int status = -1;
    std::string out;
};

// Runs the libmodbus master on `device` and keeps its standard output.
MasterRun runMaster(const std::string& device, int32_t baud) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    const std::string rate = std::to_string(baud);
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execl(MASTER_PATH, MASTER_PATH, device.c_str(), rate.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    MasterRun run;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        pollfd p{ends[0], POLLIN, 0};
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            break;
        }
        if (poll(&p, 1, 100) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(ends[0], chunk, sizeof chunk);
        if (n <= 0) break;
        run.out.append(chunk, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    waitpid(child, &run.status, 0);
    return run;
}

// The frames of libmodbus's debug output: "[07][03]..." sent, "<07><03>..."
// received, a frame ending where the other kind or the line begins.
std::vector<MasterFrame> masterFrames(const std::string& out) {
    std::vector<MasterFrame> frames;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        char kind = 0;
        for (std::size_t at = 0; at + 4 <= line.size();) {
            const char open = line[at];
            const bool byte =
                (open == '[' && line[at + 3] == ']') || (open == '<' && line[at + 3] == '>');
            if (!byte) {
                kind = 0;
                ++at;
                continue;
            }
            if (open != kind) frames.push_back({open == '[', "", false});
            kind = open;
            frames.back().bytes +=
                static_cast<char>(std::stoi(line.substr(at + 1, 2), nullptr, 16));
            at += 4;
        }
    }
    for (MasterFrame& frame : frames)
        frame.broadcast = frame.request && !frame.bytes.empty() && frame.bytes[0] == 0;
    return frames;
}

} // namespace

TEST(ListenLibmodbus, EveryFrameLibmodbusTracedIsHeard) {
    struct Case {
        int32_t baud;
        bool bursts;
    } cases[] = {{9600, false}, {9600, true}, {115200, false}, {115200, true}};
    for (const Case& c : cases) {
        const std::string context =
            std::to_string(c.baud) + " bit/s" + (c.bursts ? ", in bursts" : ", at once");
        modsim::BusOptions options;
        options.wireTime = true;
        options.tap = true;
        options.tapChunks = c.bursts;
        modsim::Bus bus(options);
        bus.addModule("hmi@7:" + std::to_string(c.baud) + ",modbus");
        bus.start();
        ListenerThread listener(bus.tapPath(), c.baud, std::nullopt);
        const MasterRun run = runMaster(bus.devicePath(), c.baud);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << context;
        const std::vector<MasterFrame> master = masterFrames(run.out);
        ASSERT_GT(master.size(), 40u) << context << "\n" << run.out;
        listener.waitForFrames(master.size(), std::chrono::seconds(5));
        const buslisten::Heard heard = listener.stop();
        EXPECT_EQ(listener.listener().protocol(), buslisten::Protocol::Modbus) << context;
        expectHeardAsMasterSaw(
            heard, master,
            std::vector<buslisten::CheckVerdict>(master.size(), buslisten::CheckVerdict::Right),
            context);
        for (const buslisten::HeardFrame& frame : heard.frames)
            EXPECT_EQ(frame.function, static_cast<uint8_t>(frame.bytes.at(1))) << context;
    }
}
