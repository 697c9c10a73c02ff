// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

#include "line/connection.h"

Page::Page(const PageContext& context, const QString& name, const QString& caption)
    : context_(context), caption_(caption) {
    setObjectName(name);
    connect(&context.connection, &Connection::runChanged, this, &Page::lineBusyChanged);
    connect(&context.connection, &Connection::stateChanged, this, [this] { connectionChanged(); });
}

void Page::addLineControl(QWidget* control) {
    lineControls_.append(control);
}

void Page::lineBusyChanged() {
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
