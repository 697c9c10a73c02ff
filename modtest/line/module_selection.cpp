// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/module_selection.h"

#include "controls/module_selector.h"

// Returning on an unchanged address is what ends the echo set up in bind(). For example, the
// selector moves to 5, setAddress(5) emits addressChanged(5), and the lambda finds
// selector.address() already 5 and calls nothing.
void ModuleSelection::setAddress(uint8_t address) {
    if (address == address_) return;
    address_ = address;
    emit addressChanged(address_);
}

void ModuleSelection::setChecksum(uint8_t checksum) {
    // Any non-zero checksum is folded to 1, so only 0 or 1 is ever stored. A later setChecksum(7)
    // while checksum_ is 1 emits nothing.
    const uint8_t flag = checksum != 0 ? 1 : 0;
    if (flag == checksum_) return;
    checksum_ = flag;
    emit checksumChanged(checksum_);
}

// Each side changes the other only on a real change, so the echo stops at once.
void ModuleSelection::bind(ModuleSelector& selector) {
    // The present values are copied straight into the fields without emitting, so binding raises
    // no change signal on either side.
    address_ = selector.address();
    checksum_ = selector.checksum();
    connect(&selector, &ModuleSelector::addressChanged, this, &ModuleSelection::setAddress);
    connect(&selector, &ModuleSelector::checksumChanged, this, &ModuleSelection::setChecksum);
    // The selector is the context object, so Qt drops these connections when the selector is
    // destroyed and the captured reference is not used after that.
    connect(this, &ModuleSelection::addressChanged, &selector, [&selector](uint8_t address) {
        if (selector.address() != address) selector.setAddress(address);
    });
    connect(this, &ModuleSelection::checksumChanged, &selector, [&selector](uint8_t checksum) {
        if (selector.checksum() != checksum) selector.setChecksum(checksum);
    });
}
