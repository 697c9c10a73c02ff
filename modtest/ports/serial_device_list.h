// SPDX-License-Identifier: GPL-3.0-or-later
// The serial devices present on this computer, for the "Порты" dialog. Only
// the listing: the library does all I/O on them.
#pragma once

#include <QList>
#include <QString>
#include <functional>

struct SerialDevice {
    QString path;       // /dev/ttyUSB0
    QString stableName; // its /dev/serial/by-id link, empty when there is none
    QString manufacturer;
    QString product;
    QString serialNumber;
    // The name a port should be mapped to: the by-id link survives replugging
    // and reordering, /dev/ttyUSBn does not.
    QString preferredName() const { return stableName.isEmpty() ? path : stableName; }
};

using SerialDeviceSource = std::function<QList<SerialDevice>()>;

// The devices the installed source reports (the system's unless replaced).
QList<SerialDevice> listSerialDevices();
// Installs `source` (an empty one restores the system's); returns the previous one.
// Tests list a known set of devices this way, whatever the machine has.
SerialDeviceSource setSerialDeviceSource(SerialDeviceSource source);

// USB adapters (ttyUSB, ttyACM) and the other ports Qt finds, with their
// by-id names; a legacy ttyS entry is left out unless the kernel found a UART
// behind it.
QList<SerialDevice> systemSerialDevices();
