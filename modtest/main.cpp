// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("modtest"));
    Program program;
    // Without a settings file start-up has written a fresh one and asked to end.
    if (program.mainWindow.terminateRequested()) return 0;
    program.mainWindow.show();
    return app.exec(); // closing the main window ends it
}
