// The program's windows, created in the order the program starts them: the
// main window, then the statistics window, then the About window (which shows
// the versions the main window read at start-up).
#pragma once

#include "Ustat.h"
#include "about.h"
#include "main_window.h"

class TProgram {
public:
    TProgram();

    TFmain Fmain;
    TFStat FStat;
    TFAbout FAbout;
};
