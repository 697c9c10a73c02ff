#include "open_failure_reason.h"

#include "device_failure_reason.h"
#include "network_address.h"
#include "network_failure_reason.h"
#include "port_setup.h"

namespace {
// The library has waited for the connection already; the program's own try
// is bounded so that the window does not hang on an address that is silent.
constexpr int kConnectTimeoutMs = 2000;
} // namespace

QString OpenFailureReason(const QString& target, bool rs485) {
    if (IsNetworkAddress(target)) return NetworkFailureReason(target, kConnectTimeoutMs);
    return DeviceFailureReason(target, rs485);
}

QString OpenFailureDetail(int port) {
    if (port < 1 || port > kPortCount) return {};
    const QString target = PortTarget(port);
    const QString line = QStringLiteral("COM%1 (%2)").arg(port).arg(target);
    const QString reason = OpenFailureReason(target, Rs485Requested(port));
    return reason.isEmpty() ? line : QStringLiteral("%1: %2").arg(line, reason);
}
