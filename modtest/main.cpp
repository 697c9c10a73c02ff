// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"
#include "program.h"

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TProgram program;
    // Without a settings file start-up has written a fresh one and asked to end.
    if (program.mainWindow.terminateRequested()) return 0;
    program.mainWindow.show();
    return app.exec(); // closing the main window ends it
}
