// What each of COM1..COM4 is: the device (or network address) the library
// opens for it, and the per-port options the library's exports cannot carry
// (local echo suppression, RS-485 direction control by RTS).
//
// They live in optional settings.ini keys (COMn, EchoCOMn, RS485COMn) and
// reach the library through environment variables it reads at every open
// (MODPROTO_COMn, MODPROTO_ECHOn, MODPROTO_RS485n).
#pragma once

#include <QString>
#include <array>

class TSettingsList;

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
PortSetups LoadPortSetups(const TSettingsList& settings);

// Writes the keys of every port whose setup differs from `previous`, or whose
// key is already in the file; a key that is not in the file and would only
// say "default" is not added. Every other line stays as it is.
void StorePortSetups(const PortSetups& setups, const PortSetups& previous, TSettingsList& settings);

// Sets the library's variables: MODPROTO_COMn to the device (removed when the
// device is empty, so the default applies), MODPROTO_ECHOn / MODPROTO_RS485n
// to 1 when the option is on, removed when it is off. A setup loaded from the
// keys already holds a device the environment gave, so nothing is lost.
void ApplyPortSetups(const PortSetups& setups);

// Where the setups are kept and put into force (the main window: the settings
// file and the library's variables). The "Порты" dialog edits through it.
class PortSetupStore {
public:
    virtual PortSetups portSetups() const = 0;
    virtual void setPortSetups(const PortSetups& setups) = 0;

protected:
    ~PortSetupStore() = default;
};

// The device or address the library opens for port `n` (1..4) now, and
// whether it opens it in RS-485 mode.
QString PortTarget(int n);
bool Rs485Requested(int n);
