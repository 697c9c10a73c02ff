/*
 * Repeats a network line's open outside the library to tell why it failed. The address is parsed,
 * its host resolved with getaddrinfo, and each resolved address tried with a non-blocking connect
 * under one shared deadline. TryConnect returns an errno for each attempt, and ConnectFailure
 * turns the last one into a Russian message. A connection made now yields the empty string.
 */
#include "network_failure_reason.h"

#include "network_address.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// 0 when a connection to `address` was made within `timeoutMs`, else the error
// (ETIMEDOUT when the time ran out).
int TryConnect(const addrinfo& address, int timeoutMs) {
    // The socket is non-blocking, so connect returns at once with EINPROGRESS and the wait can be
    // bounded by poll.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol);
    if (fd < 0) return errno;
    int error = 0;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd waiting{fd, POLLOUT, 0};
            int ready = 0;
            do {
                ready = ::poll(&waiting, 1, timeoutMs);
            } while (ready < 0 && errno == EINTR);
            socklen_t length = sizeof error;
            // No ready descriptor means the time ran out. Otherwise SO_ERROR holds the result of
            // the pending connect, 0 when it was made.
            if (ready == 0)
                error = ETIMEDOUT;
            else if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    ::close(fd);
    return error;
}

QString ConnectFailure(const NetworkAddress& address, int error, int timeoutMs) {
    const QString host = address.host;
    switch (error) {
    case ECONNREFUSED:
        return QStringLiteral("узел %1 отклонил соединение с портом %2: там не запущен сервер")
            .arg(host)
            .arg(address.port);
    // The bound is shown in seconds through arg(double): 3000 ms prints as 3 and 2500 ms as 2.5.
    case ETIMEDOUT:
        return QStringLiteral("узел %1 не ответил на соединение с портом %2 за %3 с")
            .arg(host)
            .arg(address.port)
            .arg(timeoutMs / 1000.0);
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QStringLiteral("узел %1 недоступен: нет пути к нему по сети").arg(host);
    default:
        return QStringLiteral("соединение с узлом %1, порт %2: %3")
            .arg(host)
            .arg(address.port)
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

} // namespace

QString NetworkFailureReason(const QString& text, int timeoutMs) {
    const std::optional<NetworkAddress> address = ParseNetworkAddress(text);
    if (!address)
        return QStringLiteral("адрес %1 не распознан: ожидается rfc2217://узел:порт или "
                              "tcp://узел:порт (адрес IPv6 в квадратных скобках)")
            .arg(text);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV because the port is passed as digits, so no service-name lookup takes place.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray port = QByteArray::number(address->port);
    const int lookup =
        ::getaddrinfo(address->host.toUtf8().constData(), port.constData(), &hints, &found);
    if (lookup != 0) {
        // Only EAI_SYSTEM leaves its cause in errno. Other getaddrinfo codes get the bare
        // not-found text.
        if (lookup == EAI_SYSTEM)
            return QStringLiteral("имя узла %1 не найдено: %2")
                .arg(address->host, QString::fromLocal8Bit(std::strerror(errno)));
        return QStringLiteral("имя узла %1 не найдено").arg(address->host);
    }

    // Every address of the name is tried within the one time bound; the last
    // failure is the one told.
    QElapsedTimer clock;
    clock.start();
    // Starts as ETIMEDOUT, so a timeoutMs of 0 or less, which allows no attempt, is told as a
    // timeout.
    int error = ETIMEDOUT;
    for (const addrinfo* next = found; next; next = next->ai_next) {
        // Each attempt gets only the time that remains. With 3000 ms and a first address that
        // fails after 2000 ms, the next address gets about 1000 ms.
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0) break;
        error = TryConnect(*next, left);
        if (error == 0) break;
    }
    ::freeaddrinfo(found);
    // A connection made now means the failure did not recur. The socket was already closed inside
    // TryConnect.
    return error == 0 ? QString() : ConnectFailure(*address, error, timeoutMs);
}
