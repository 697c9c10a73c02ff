// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_device_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

SerialDeviceSource& installedSource() {
    static SerialDeviceSource source;
    return source;
}

// Every /dev/serial/by-id link by the device it leads to.
QHash<QString, QString> stableDeviceNames() {
    QHash<QString, QString> names;
    const QDir folder(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : folder.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty() && !names.contains(device))
            names.insert(device, link.absoluteFilePath());
    }
    return names;
}

// The kernel keeps a ttyS entry for every possible legacy UART; the port type
// it reports is 0 (unknown) where no UART answered at probe time.
bool legacyEntryWithoutUart(const QString& name) {
    if (!name.startsWith(QStringLiteral("ttyS"))) return false;
    QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
    if (!type.open(QIODevice::ReadOnly)) return false; // the kernel does not say: keep it
    return type.readAll().trimmed() == "0";
}

} // namespace

QList<SerialDevice> listSerialDevices() {
    const SerialDeviceSource& source = installedSource();
    return source ? source() : systemSerialDevices();
}

SerialDeviceSource setSerialDeviceSource(SerialDeviceSource source) {
    return std::exchange(installedSource(), std::move(source));
}

QList<SerialDevice> systemSerialDevices() {
    const QHash<QString, QString> stableNames = stableDeviceNames();
    QList<SerialDevice> devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        if (legacyEntryWithoutUart(port.portName())) continue;
        SerialDevice device;
        device.path = port.systemLocation();
        device.stableName = stableNames.value(device.path);
        device.manufacturer = port.manufacturer();
        device.product = port.description();
        device.serialNumber = port.serialNumber();
        devices.append(device);
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.path < b.path; });
    return devices;
}
