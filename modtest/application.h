// SPDX-License-Identifier: GPL-3.0-or-later
// The application object of the program.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
};
