// SPDX-License-Identifier: GPL-3.0-or-later
// The command families, grouped as the library groups its operations. Each
// adds its subcommands to the tool's command line; their callbacks run the
// operations on the session's line.
#pragma once

#include "session.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace modctl {

void addIdentityCommands(CLI::App& app, Session& session); // info, names, address, status, watchdog
void addPanelCommands(CLI::App& app, Session& session);    // lcd, keys, beep, led, di, do
void addAnalogCommands(CLI::App& app, Session& session);   // ai, setpoints, intelligent, dac
void addDioCommands(CLI::App& app, Session& session);      // dio
void addLineCommands(CLI::App& app, Session& session);     // raw, echo, diag, version
void addSearchCommand(CLI::App& app, Session& session);
void addMonitorCommand(CLI::App& app, Session& session);
void addListenCommand(CLI::App& app, Session& session); // a line someone else drives

// DllVer(): the version of the library's C interface, which is neither the
// package version nor the SONAME's.
int32_t libraryInterfaceVersion(Session& session);
// What --version prints: the package version and the interface version.
std::string versionText(Session& session);

// Runs one result of command `name` for the module at `address` (-1: none):
// opens the line, calls `operation` - which adds its values and returns the
// library's result code - and prints the result.
void runOperation(Session& session, const std::string& name, int address,
                  const std::function<int32_t(modproto_handle)>& operation);

// The same for the module the global --address names.
inline void runModuleOperation(Session& session, const std::string& name,
                               const std::function<int32_t(modproto_handle)>& operation) {
    runOperation(session, name, session.address(), operation);
}

// Calls a library operation with its result preset to -1 (under MODBUS the
// analog and discrete I/O operations leave it so: "not supported").
template <typename Call> int32_t call(Call operation) {
    int32_t result = -1;
    operation(&result);
    return result;
}

} // namespace modctl
