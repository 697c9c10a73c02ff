#include "page.h"

#include "connection.h"
#include "main_window.h"

TPage::TPage(TFmain& fmain, const QString& name, const QString& caption)
    : fmain_(fmain), caption_(caption) {
    setObjectName(name);
    connect(&fmain.connection(), &Connection::runChanged, this, &TPage::lineBusyChanged);
    connect(&fmain.connection(), &Connection::stateChanged, this, [this] { connectionChanged(); });
}

Connection& TPage::connection() const {
    return fmain_.connection();
}

Poller& TPage::poller() const {
    return fmain_.poller();
}

void TPage::reportResult(int code) const {
    fmain_.reportResult(code);
}

void TPage::addLineControl(QWidget* control) {
    lineControls_.append(control);
}

void TPage::lineBusyChanged() {
    const Connection& line = connection();
    // The run's own controls (its Stop button) stay usable: only controls of
    // pages other than the owner, or outside the owner widget, are disabled.
    for (const QPointer<QWidget>& control : lineControls_) {
        if (!control) continue;
        bool ownedByRun = false;
        for (QObject* o = control; o; o = o->parent())
            if (o == line.runOwner()) ownedByRun = true;
        control->setEnabled(!line.isBusy() || ownedByRun);
    }
}
