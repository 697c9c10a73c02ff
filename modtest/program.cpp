#include "program.h"

TProgram::TProgram()
    : aboutWindow(mainWindow.libraryVersion().toInt(), mainWindow.programVersion(),
                  mainWindow.factoryMode() ? 1 : 0) {
    mainWindow.setOtherWindows(&statisticsWindow, &aboutWindow);
}
