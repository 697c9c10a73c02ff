#include "port_setup.h"

#include "settings_list.h"

#include <QFile>
#include <cstdlib>
#include <cstring>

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

void SetFlag(const QByteArray& variable, bool on) {
    if (on)
        setenv(variable.constData(), "1", 1);
    else
        unsetenv(variable.constData());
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
        const QByteArray device = Variable("COM", n);
        if (setup.device.isEmpty())
            unsetenv(device.constData());
        else
            setenv(device.constData(), QFile::encodeName(setup.device).constData(), 1);
        SetFlag(Variable("ECHO", n), setup.echo);
        SetFlag(Variable("RS485", n), setup.rs485);
    }
}

QString PortTarget(int n) {
    if (const char* device = std::getenv(Variable("COM", n).constData()); device && *device)
        return QFile::decodeName(device);
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

bool Rs485Requested(int n) {
    const char* flag = std::getenv(Variable("RS485", n).constData());
    return flag && std::strcmp(flag, "1") == 0;
}
