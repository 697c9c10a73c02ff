// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_setup.h"

#include "settings/settings_list.h"

#include <modproto_ext.h>

#include <QFile>
#include <cstdlib>

namespace {

// Each key name is "COM", "EchoCOM" or "RS485COM" followed by the port number, so port 3 uses
// COM3, EchoCOM3 and RS485COM3.
QString deviceKey(int n) {
    return QStringLiteral("COM%1").arg(n);
}
QString echoKey(int n) {
    return QStringLiteral("EchoCOM%1").arg(n);
}
QString rs485Key(int n) {
    return QStringLiteral("RS485COM%1").arg(n);
}

// Builds the environment variable's name from a stem and a port number: stem "COM" with n 2 gives
// MODPROTO_COM2.
QByteArray variable(const char* stem, int n) {
    return QByteArray("MODPROTO_") + stem + QByteArray::number(n);
}

// Writes `key` when it is already there or says something other than the default.
void storeKey(SettingsList& settings, const QString& key, const QString& value, bool changed) {
    // SettingsList::setValue appends a missing key after every existing line, so a newly written
    // key always lands at the end of the file.
    if (changed || settings.contains(key)) settings.setValue(key, value);
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

PortSetups loadPortSetups(const SettingsList& settings) {
    PortSetups setups;
    for (int n = 1; n <= kPortCount; ++n) {
        PortSetup& setup = setups[n - 1];
        setup.device = settings.value(deviceKey(n));
        // Only a missing or empty COMn value falls back to MODPROTO_COMn, so a device set in the
        // file wins over the environment.
        if (setup.device.isEmpty()) {
            if (const char* device = std::getenv(variable("COM", n).constData()))
                setup.device = QFile::decodeName(device);
        }
        // Only the exact text "1" turns an option on; a missing key, "true" or "1 " (value text is
        // not trimmed) all read as off.
        setup.echo = settings.value(echoKey(n)) == QStringLiteral("1");
        setup.rs485 = settings.value(rs485Key(n)) == QStringLiteral("1");
    }
    return setups;
}

void storePortSetups(const PortSetups& setups, const PortSetups& previous, SettingsList& settings) {
    for (int n = 1; n <= kPortCount; ++n) {
        const PortSetup& setup = setups[n - 1];
        const PortSetup& before = previous[n - 1];
        // The change is judged against `previous`, not against the file, so a device taken from
        // MODPROTO_COMn and left unedited equals the previous setup and is not written into a file
        // that lacks COMn.
        storeKey(settings, deviceKey(n), setup.device, setup.device != before.device);
        storeKey(settings, echoKey(n), flagText(setup.echo), setup.echo != before.echo);
        storeKey(settings, rs485Key(n), flagText(setup.rs485), setup.rs485 != before.rs485);
    }
}

void applyPortSetups(const PortSetups& setups) {
    for (int n = 1; n <= kPortCount; ++n) {
        const PortSetup& setup = setups[n - 1];
        // n runs from 1 to kPortCount, so the cast to uint8_t never truncates.
        const auto port = static_cast<uint8_t>(n);
        // An empty device is the library's default, whatever the environment
        // says (a setup loaded from the keys already holds the device the
        // environment gave).
        const QString device =
            setup.device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : setup.device;
        modproto_set_port_line(port, QFile::encodeName(device).constData());
        modproto_set_port_option(port, MODPROTO_OPTION_ECHO_SUPPRESSION, setup.echo ? 1 : 0);
        modproto_set_port_option(port, MODPROTO_OPTION_RS485, setup.rs485 ? 1 : 0);
    }
}

QString portTarget(int n) {
    char line[256] = {};
    // A zeroed 256-byte buffer is filled by the library; on a negative return the empty text is
    // returned.
    if (modproto_port_line(static_cast<uint8_t>(n), line, sizeof line) < 0) return {};
    return QFile::decodeName(line);
}
