// SPDX-License-Identifier: GPL-3.0-or-later
// A network line's address as the library takes it in place of a device path:
// rfc2217://HOST:PORT or tcp://HOST:PORT, an IPv6 host in brackets. The
// grammar is the library's own (modproto_line_kind), so the dialog accepts
// exactly what an open will.
#pragma once

#include <QString>
#include <optional>

struct NetworkAddress {
    QString scheme; // "rfc2217" or "tcp"
    QString host;   // without brackets
    quint16 port = 0;
};

// Whether `target` names a network line at all (its scheme), well formed or not.
bool isNetworkAddress(const QString& target);
// The parts of a well-formed address; nothing otherwise.
std::optional<NetworkAddress> parseNetworkAddress(const QString& target);
