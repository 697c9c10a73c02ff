/*
 * Gives each panel operation the current line handle and the page selector's address and checksum
 * flag, and turns its result into the success mark and a status-bar report. report() passes on
 * only non-zero results, so both settle functions report every failure.
 */
#include "panel_link.h"

#include "connection.h"
#include "main_window.h"
#include "module_selector.h"

#include <QWidget>

TPanelLink::TPanelLink(TFmain& fmain, const ModuleSelector& selector)
    : fmain_(fmain), selector_(selector) {}

// Read at every call: after the line was closed this is 0, never a stale handle.
modproto_handle TPanelLink::handle() const {
    return fmain_.connection().handle();
}

uint8_t TPanelLink::address() const {
    return selector_.address();
}

uint8_t TPanelLink::checksum() const {
    return selector_.checksum();
}

void TPanelLink::report(int32_t result) const {
    if (result != 0) fmain_.reportResult(result);
}

bool TPanelLink::settle(int32_t result, QWidget* mark) const {
    mark->setVisible(result == 0);
    report(result);
    return result == 0;
}

bool TPanelLink::settleRestart(int32_t result, QWidget* mark) const {
    const bool done = result == 0 || result == MODPROTO_RESTART_NEEDED;
    mark->setVisible(done);
    report(result);
    return done;
}
