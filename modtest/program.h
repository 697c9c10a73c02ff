// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows, created in the order the program starts them: the
// main window, then the statistics window, then the About window (which shows
// the versions the main window read at start-up). SIGINT, SIGTERM and SIGHUP
// close the main window as its close box does - the line is closed and its
// lock file removed - and end the program with 128 + the signal's number.
#pragma once

#include "about_window.h"
#include "main_window.h"
#include "statistics_window.h"
#include "termination_signals.h"

class TProgram {
public:
    TProgram();

    TFmain mainWindow;
    TFStat statisticsWindow;
    TFAbout aboutWindow;

private:
    TTerminationSignals terminationSignals_;
};
