// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <QCoreApplication>

// Members are built in declaration order, so settings exists before mainWindow(settings) uses it,
// and aboutWindow is built from versions mainWindow already read.
Program::Program()
    : mainWindow(settings),
      aboutWindow(mainWindow.libraryVersion().toInt(), mainWindow.programVersion(),
                  mainWindow.factoryMode() ? 1 : 0) {
    mainWindow.setOtherWindows(&statisticsWindow, &aboutWindow);
    QObject::connect(&terminationSignals_, &TerminationSignals::received, [this](int signalNumber) {
        mainWindow.close();
        QCoreApplication::exit(128 + signalNumber);
    });
}
