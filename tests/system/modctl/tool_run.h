// Runs the modctl program as a script would and keeps what it printed and
// its exit status. The child inherits the environment (the test's lock
// folder among it) with every MODPROTO_COMn and MODPROTO_TRACE removed, so
// the --port given is all that names the line.
#pragma once

#include <string>
#include <vector>

namespace modctltest {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun runModctl(const std::vector<std::string>& args);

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
