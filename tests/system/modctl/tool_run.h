// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the modctl program as a script would and keeps what it printed and
// its exit status. The child inherits the environment (the test's lock
// folder among it) with every MODPROTO_COMn and MODPROTO_TRACE removed, so
// the --port given is all that names the line.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace modctltest {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// modctl run to its end. With `appendOutputTo`, standard output is appended
// to that file (created if need be), as `modctl ... >> FILE` does, and
// `out` stays empty.
ToolRun runModctl(const std::vector<std::string>& args, const std::string& appendOutputTo = {});

// modctl started with `args`, standard input /dev/null and the given
// standard output and error; its process id. The child leaves running.
pid_t startModctl(const std::vector<std::string>& args, int out, int err);

// modctl started and left running, its standard output a pipe the test
// reads; standard error is kept as runModctl keeps it.
class RunningModctl {
public:
    explicit RunningModctl(const std::vector<std::string>& args);
    ~RunningModctl(); // kills a child still running
    RunningModctl(const RunningModctl&) = delete;
    RunningModctl& operator=(const RunningModctl&) = delete;

    // The next line of standard output, without its end; "" when none came
    // within `limit`.
    std::string readLine(std::chrono::milliseconds limit);
    // The reader goes away: later writes meet a closed pipe.
    void closeOutput();
    void signal(int number);
    // Waits for the child's end, at most `limit` (then kills it); its wait
    // status (see WIFEXITED, WIFSIGNALED).
    int wait(std::chrono::milliseconds limit);
    std::string err() const;

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
};

// modctl started to run alongside the test (a listener): its standard
// output read as it comes, ended by a signal or by itself.
class RunningTool {
public:
    explicit RunningTool(const std::vector<std::string>& args);
    ~RunningTool(); // kills the tool if it still runs
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    // What the tool printed so far.
    const std::string& out();
    void signal(int number);
    // Waits for the tool's end (at most `timeoutMs`, then kills it).
    ToolRun finish(int timeoutMs);

private:
    int pid_ = -1;
    int out_ = -1; // the read end of its standard output
    int err_ = -1; // a scratch file
    std::string printed_;
};

// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

} // namespace modctltest
