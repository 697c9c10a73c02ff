// Why a network line (rfc2217://HOST:PORT, tcp://HOST:PORT) did not open:
// the name is looked up and a connection tried, bounded by `timeoutMs`.
#pragma once

#include <QString>

// The reason in Russian, as it continues the open-failure message; the empty
// text when the connection succeeds now (it is closed at once).
QString NetworkFailureReason(const QString& address, int timeoutMs);
