// SPDX-License-Identifier: GPL-3.0-or-later
// The program's settings and windows, created in the order the program starts
// them: the settings store, the main window, then the statistics window, then the About window
// (which shows the versions the main window read at start-up). SIGINT, SIGTERM and SIGHUP close the
// main window as its close box does - the line is closed and its lock file removed - and end the
// program with 128 + the signal's number.
#pragma once

#include "settings/settings_store.h"
#include "termination_signals.h"
#include "windows/about_window.h"
#include "windows/main_window.h"
#include "windows/statistics_window.h"

class Program {
public:
    Program();

    // Before the main window, which reads it at start-up.
    SettingsStore settings;
    MainWindow mainWindow;
    StatisticsWindow statisticsWindow;
    AboutWindow aboutWindow;

private:
    TerminationSignals terminationSignals_;
};
