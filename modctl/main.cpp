// SPDX-License-Identifier: GPL-3.0-or-later
// modctl: every operation of the module library from a shell.
//
//   modctl [global options] COMMAND [arguments]
//
// Exit status: see exit_codes.h (and the man page).
#include "commands.h"
#include "session.h"
#include "termination.h"
#include "usage_error.h"

int main(int argc, char** argv) {
    using namespace modctl;
    installTerminationHandlers();
    Session session;
    CLI::App app{"Runs one operation of the serial-bus I/O modules (DCON or MODBUS RTU) through "
                 "libmodproto and prints its result.",
                 "modctl"};
    app.require_subcommand(1);
    // Global options may also follow the command: modctl info --json.
    app.fallthrough();
    addGlobalOptions(app, session.options);
    app.set_version_flag(
        "--version", [&session] { return versionText(session); },
        "Print the package version and the library's interface version");
    app.footer("Exit status: 0 success, 1 not supported or refused argument, 2 no reply, "
               "3 bad checksum or CRC, 4 module refused or MODBUS exception, 5 port error, "
               "64 usage error, 74 output refused. See modctl(1).");

    addIdentityCommands(app, session);
    addPanelCommands(app, session);
    addAnalogCommands(app, session);
    addDioCommands(app, session);
    addLineCommands(app, session);
    addSearchCommand(app, session);
    addMonitorCommand(app, session);
    addListenCommand(app, session);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e); // --help, --version
    } catch (const CLI::ParseError& e) {
        return reportUsageError(app, e, session, argc, argv);
    }
    return session.finish();
}
