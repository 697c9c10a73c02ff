// SPDX-License-Identifier: GPL-3.0-or-later
// A module selection more than one page follows: the general functions'
// module (address and checksum of the Main page's selector) and the operator
// panel page's module. The main window owns them beside the connection; the
// selector that edits one is bound to it, and other pages read or change it
// here instead of reaching into that page's widgets.
#pragma once

#include "line/module_target.h"

#include <QObject>

class ModuleSelector;

class ModuleSelection : public QObject, public ModuleTarget {
    Q_OBJECT
public:
    using QObject::QObject;

    uint8_t address() const override { return address_; }
    uint8_t checksum() const override { return checksum_; }
    void setAddress(uint8_t address);
    void setChecksum(uint8_t checksum);

    // Keeps `selector` and this selection in step both ways; the selection
    // takes the selector's present values first.
    void bind(ModuleSelector& selector);

signals:
    void addressChanged(uint8_t address);
    void checksumChanged(uint8_t checksum);

private:
    uint8_t address_ = 1;
    uint8_t checksum_ = 0;
};
