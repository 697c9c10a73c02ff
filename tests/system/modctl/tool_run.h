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

// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

} // namespace modctltest
