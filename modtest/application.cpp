// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Fixes the name Qt reports through applicationName() when the object is constructed.
    setApplicationName(QStringLiteral("modtest"));
}
