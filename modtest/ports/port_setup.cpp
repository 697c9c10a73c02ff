// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_setup.h"

#include "settings_list.h"

#include <modproto_ext.h>

#include <QFile>
#include <cstdlib>

namespace {

QString DeviceKey(int n) {
    return QStringLiteral("COM%1").arg(n);
}
QString EchoKey(int n) {
    return QStringLiteral("EchoCOM%1").arg(n);
}
QString Rs485Key(int n) {
    return QStringLiteral("RS485COM%1").arg(n);
}

QByteArray Variable(const char* stem, int n) {
    return QByteArray("MODPROTO_") + stem + QByteArray::number(n);
}

// Writes `key` when it is already there or says something other than the default.
void StoreKey(TSettingsList& settings, const QString& key, const QString& value, bool changed) {
    if (changed || settings.Contains(key)) settings.SetValue(key, value);
}

QString FlagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

PortSetups LoadPortSetups(const TSettingsList& settings) {
    PortSetups setups;
    for (int n = 1; n <= kPortCount; ++n) {
        PortSetup& setup = setups[n - 1];
        setup.device = settings.Value(DeviceKey(n));
        if (setup.device.isEmpty()) {
            if (const char* device = std::getenv(Variable("COM", n).constData()))
                setup.device = QFile::decodeName(device);
        }
        setup.echo = settings.Value(EchoKey(n)) == QStringLiteral("1");
        setup.rs485 = settings.Value(Rs485Key(n)) == QStringLiteral("1");
    }
    return setups;
}

void StorePortSetups(const PortSetups& setups, const PortSetups& previous,
                     TSettingsList& settings) {
    for (int n = 1; n <= kPortCount; ++n) {
        const PortSetup& setup = setups[n - 1];
        const PortSetup& before = previous[n - 1];
        StoreKey(settings, DeviceKey(n), setup.device, setup.device != before.device);
        StoreKey(settings, EchoKey(n), FlagText(setup.echo), setup.echo != before.echo);
        StoreKey(settings, Rs485Key(n), FlagText(setup.rs485), setup.rs485 != before.rs485);
    }
}

void ApplyPortSetups(const PortSetups& setups) {
    for (int n = 1; n <= kPortCount; ++n) {
        const PortSetup& setup = setups[n - 1];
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

QString PortTarget(int n) {
    char line[256] = {};
    if (modproto_port_line(static_cast<uint8_t>(n), line, sizeof line) < 0) return {};
    return QFile::decodeName(line);
}
