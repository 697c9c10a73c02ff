// SPDX-License-Identifier: GPL-3.0-or-later
// What each of COM1..COM4 is: the device (or network address) the library
// opens for it, and the per-port options the library's exports cannot carry
// (local echo suppression, RS-485 direction control by RTS).
//
// They live in optional settings.ini keys (COMn, EchoCOMn, RS485COMn) and
// reach the library through its extension interface (modproto_ext.h), where
// they win over the environment variables (MODPROTO_COMn, MODPROTO_ECHOn,
// MODPROTO_RS485n) that remain the outside override for scripts.
#pragma once

#include <QString>
#include <array>

class SettingsList;

struct PortSetup {
    QString device; // empty: the library's default, /dev/ttyS{n-1}
    bool echo = false;
    bool rs485 = false;
    bool operator==(const PortSetup&) const = default;
};

// Index 0 is COM1.
using PortSetups = std::array<PortSetup, 4>;
constexpr int kPortCount = 4;

// The setups the keys hold. A port without a COMn key keeps the device the
// environment gives it (MODPROTO_COMn), as the library would open it.
PortSetups loadPortSetups(const SettingsList& settings);

// Writes the keys of every port whose setup differs from `previous`, or whose
// key is already in the file; a key that is not in the file and would only
// say "default" is not added. Every other line stays as it is.
void storePortSetups(const PortSetups& setups, const PortSetups& previous, SettingsList& settings);

// Hands the setups to the library: each port's line (an empty device leaves
// the environment or the default to decide) and its two options. A setup
// loaded from the keys already holds a device the environment gave, so
// nothing is lost.
void applyPortSetups(const PortSetups& setups);

// Where the setups are kept and put into force (the main window: the settings
// file and the library). The "Порты" dialog edits through it.
class PortSetupStore {
public:
    virtual PortSetups portSetups() const = 0;
    virtual void setPortSetups(const PortSetups& setups) = 0;

protected:
    ~PortSetupStore() = default;
};

// The device or address the library opens for port `n` (1..4) now.
QString portTarget(int n);
