#include "network_address.h"

#include <QRegularExpression>

namespace {
const QRegularExpression kScheme(QStringLiteral("^(rfc2217|tcp)://"),
                                 QRegularExpression::CaseInsensitiveOption);
// A host name or IPv4 address without ':', or an IPv6 address in brackets.
const QRegularExpression kAddress(QStringLiteral("^(rfc2217|tcp)://(?:\\[([0-9A-Fa-f:.]+)\\]|"
                                                 "([^:/\\[\\]\\s]+)):(\\d{1,5})$"),
                                  QRegularExpression::CaseInsensitiveOption);
} // namespace

bool IsNetworkAddress(const QString& target) {
    return kScheme.match(target).hasMatch();
}

std::optional<NetworkAddress> ParseNetworkAddress(const QString& target) {
    const QRegularExpressionMatch match = kAddress.match(target);
    if (!match.hasMatch()) return std::nullopt;
    const uint port = match.captured(4).toUInt();
    if (port == 0 || port > 65535) return std::nullopt;
    const QString host = match.captured(2).isEmpty() ? match.captured(3) : match.captured(2);
    return NetworkAddress{match.captured(1).toLower(), host, static_cast<quint16>(port)};
}
