// The program's windows, created in the order the program starts them: the
// main window, then the statistics window, then the About window (which shows
// the versions the main window read at start-up).
#pragma once

#include "about_window.h"
#include "main_window.h"
#include "statistics_window.h"

class TProgram {
public:
    TProgram();

    TFmain mainWindow;
    TFStat statisticsWindow;
    TFAbout aboutWindow;
};
