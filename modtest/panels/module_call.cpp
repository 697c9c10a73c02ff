// SPDX-License-Identifier: GPL-3.0-or-later
#include "module_call.h"

#include <QWidget>

// Example: result 5 hides the mark, is reported once, and gives false; 0 shows the mark and
// reports nothing.
bool ModuleCall::settle(int32_t result, QWidget* mark) const {
    if (mark) mark->setVisible(result == 0);
    if (result != 0) reporter_.report(result);
    return result == 0;
}

bool ModuleCall::settleRestart(int32_t result, QWidget* mark) const {
    // -2 shows the mark and returns true, yet it still reaches the reporter, since only 0 skips
    // it.
    const bool done = result == 0 || result == MODPROTO_RESTART_NEEDED;
    if (mark) mark->setVisible(done);
    if (result != 0) reporter_.report(result);
    return done;
}
