// SPDX-License-Identifier: GPL-3.0-or-later
// What a page may ask of the tabs: to bring another page forward for a
// module, without knowing that page.
#pragma once

#include <QString>
#include <cstdint>

class PageNavigator {
public:
    // A module found by the search: the page that serves modules called
    // `name` takes its address, speed index and checksum flag, is shown (a
    // hidden tab too) and reads the module. False when no page serves it.
    virtual bool openFoundModule(const QString& name, uint8_t address, int speedIndex,
                                 uint8_t checksum) = 0;
    // The keyboard test's tab, shown for the panel at `address`.
    virtual void openKeyboardTest(uint8_t address, uint8_t checksum) = 0;

protected:
    ~PageNavigator() = default;
};
