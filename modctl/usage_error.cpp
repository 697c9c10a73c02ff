// SPDX-License-Identifier: GPL-3.0-or-later
#include "usage_error.h"

#include <algorithm>
#include <string_view>

namespace modctl {

namespace {

// "lcd write": the commands the parse entered, outermost first.
std::string parsedCommand(const CLI::App& app) {
    std::string name;
    for (const CLI::App* at = &app;;) {
        const auto entered = at->get_subcommands();
        if (entered.empty()) return name;
        at = entered.front();
        name += (name.empty() ? "" : " ") + at->get_name();
    }
}

bool jsonRequested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") return false;
        if (word == "--json") return true;
    }
    return false;
}

} // namespace

int reportUsageError(const CLI::App& app, const CLI::ParseError& error, Session& session, int argc,
                     char** argv) {
    session.options.json = session.options.json || jsonRequested(argc, argv);
    const std::string command = parsedCommand(app);
    // A word that is no command leaves the parse as "a subcommand is
    // required"; name the word instead.
    const std::vector<std::string> left = app.remaining();
    if (command.empty() && !left.empty())
        return session.output.usageError("", "unknown command '" + left.front() + "'");
    return session.output.usageError(command, error.what());
}

} // namespace modctl
