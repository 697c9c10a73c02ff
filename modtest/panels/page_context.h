// SPDX-License-Identifier: GPL-3.0-or-later
// What a page and its boxes are given: the services the program shares.
// Nothing here leads to the main window or to another page's widgets.
#pragma once

#include <QPixmap>

class Connection;
class PageNavigator;
class PortSetupStore;
class Poller;
class ResultReporter;
class StatisticsWindow;
class ModuleSelection;

// Parts the main window sets up after the pages exist (at start-up, or when
// the program's other windows are made).
struct SharedParts {
    StatisticsWindow* statisticsWindow = nullptr; // the panel test writes its steps there
    // The pattern editor's cell pictures: a dot that is on, a dot that is off.
    QPixmap dotOnPicture;
    QPixmap dotOffPicture;
};

struct PageContext {
    Connection& connection; // the main line
    Poller& poller;
    ResultReporter& reporter;
    // The general functions' module: the address and checksum setting other
    // pages follow where a module change affects it.
    ModuleSelection& generalModule;
    // The operator panel page's module (the broadcast sample uses its checksum).
    ModuleSelection& panelModule;
    PageNavigator& navigator;
    // What COM1..COM4 are mapped to, with their options.
    PortSetupStore& portSetups;
    const SharedParts& shared;
};
