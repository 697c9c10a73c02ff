// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_address.h"

#include <modproto_ext.h>

#include <QFile>

namespace {

// Passes the target in the file-name encoding. Callers that need only the kind pass null buffers
// and a zero size.
int32_t LineKind(const QString& target, char* host, std::size_t hostSize, uint16_t* port) {
    return modproto_line_kind(QFile::encodeName(target).constData(), host, hostSize, port);
}

} // namespace

bool isNetworkAddress(const QString& target) {
    // Anything the library does not classify as a local device counts as a network line, including
    // kinds other than the two well-formed schemes.
    return LineKind(target, nullptr, 0, nullptr) != MODPROTO_LINE_DEVICE;
}

std::optional<NetworkAddress> parseNetworkAddress(const QString& target) {
    char host[256] = {};
    uint16_t port = 0;
    const int32_t kind = LineKind(target, host, sizeof host, &port);
    // Only the two schemes yield parts. The host buffer starts zeroed, so it always ends in a zero
    // byte within its 256 bytes.
    if (kind != MODPROTO_LINE_RFC2217 && kind != MODPROTO_LINE_TCP) return std::nullopt;
    return NetworkAddress{kind == MODPROTO_LINE_RFC2217 ? QStringLiteral("rfc2217")
                                                        : QStringLiteral("tcp"),
                          QString::fromUtf8(host), port};
}
