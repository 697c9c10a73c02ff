// SPDX-License-Identifier: GPL-3.0-or-later
// modctl ended from outside while it holds a line. SIGINT, SIGTERM and
// SIGHUP close the line the normal way - its lock file in MODPROTO_LOCK_DIR
// goes - and then end modctl by that same signal, even in the middle of a
// long wait; a reader that goes away ends the run with 74, the line closed
// too.
#include "simulated_bus.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

using modctltest::RunningModctl;
using modctltest::SimulatedBus;
using namespace std::chrono_literals;

namespace {

std::size_t lockFiles(const std::string& folder) {
    const auto entries = std::filesystem::directory_iterator(folder);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Waits until the run has taken its line's lock (at most 5 s).
bool lockTaken(const std::string& folder) {
    for (int i = 0; i < 500 && lockFiles(folder) == 0; ++i)
        std::this_thread::sleep_for(10ms);
    return lockFiles(folder) == 1;
}

} // namespace

TEST(ModctlSignals, ASignalClosesTheLineAndEndsModctlByThatSignal) {
    SimulatedBus sim{"adc@2"};
    const auto reads = sim.line({"--address", "2", "ai", "0", "1", "--every", "60000"});
    const auto search = sim.line({"search", "--thorough", "--all-rates"});
    for (const auto& [what, args] : {std::pair{"logging reads", reads}, {"searching", search}}) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(what) + ", signal " + std::to_string(signal));
            RunningModctl run(args);
            // The search first shows that its line opens and closes it again;
            // the line it then holds is the sweep's, opened after the header.
            if (args == search) {
                ASSERT_NE(run.readLine(5s), "") << run.err();
            }
            ASSERT_TRUE(lockTaken(sim.locks.path())) << run.err();
            // Reading: the first read is done and a minute's wait begun.
            if (args == reads) {
                ASSERT_NE(run.readLine(5s), "") << run.err();
            }
            run.signal(signal);
            const int status = run.wait(5s); // far within the wait or the search
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
                << "wait status " << status << "; " << run.err();
            EXPECT_EQ(lockFiles(sim.locks.path()), 0u);
        }
    }
}

TEST(ModctlSignals, AReaderThatGoesAwayEndsTheRunWith74) {
    SimulatedBus sim{"adc@2"};
    RunningModctl run(sim.line({"--address", "2", "ai", "0", "1", "--every", "20"}));
    ASSERT_NE(run.readLine(5s), "") << run.err();
    run.closeOutput();
    const int status = run.wait(5s);
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 74);
    EXPECT_NE(run.err().find("standard output"), std::string::npos) << run.err();
    EXPECT_EQ(lockFiles(sim.locks.path()), 0u);
}
