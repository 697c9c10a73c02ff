// modctl: every operation of the module library from a shell.
//
//   modctl [global options] COMMAND [arguments]
//
// Exit status: see exit_codes.h (and the man page).
#include "commands.h"
#include "exit_codes.h"
#include "session.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace modctl;
    Session session;
    CLI::App app{"Runs one operation of the serial-bus I/O modules (DCON or MODBUS RTU) through "
                 "libmodproto and prints its result.",
                 "modctl"};
    app.require_subcommand(1);
    // Global options may also follow the command: modctl info --json.
    app.fallthrough();
    addGlobalOptions(app, session.options);
    app.footer("Exit status: 0 success, 1 not supported or refused argument, 2 no reply, "
               "3 bad checksum or CRC, 4 module refused or MODBUS exception, 5 port error, "
               "64 usage error. See modctl(1).");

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
        return app.exit(e); // --help
    } catch (const CLI::ParseError& e) {
        // A word that is no command leaves the parse as "a subcommand is
        // required"; name the word instead.
        const std::vector<std::string> left = app.remaining();
        if (app.get_subcommands().empty() && !left.empty())
            std::cerr << "modctl: unknown command '" << left.front()
                      << "'; modctl --help lists the commands\n";
        else
            app.exit(e, std::cerr, std::cerr);
        return kExitUsage;
    }
    return session.exitCode;
}
