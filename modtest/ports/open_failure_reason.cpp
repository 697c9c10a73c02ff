// SPDX-License-Identifier: GPL-3.0-or-later
#include "open_failure_reason.h"

#include "line_lock_holder.h"

#include <QCoreApplication>
#include <modproto_ext.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// fileType is compared with the S_IF* constants as a whole, so only a mode's bare type bits match.
// Any other value gets the not-a-terminal text.
QString notASerialDevice(const QString& line, uint32_t fileType) {
    switch (fileType) {
    case S_IFREG:
        return QCoreApplication::translate("OpenFailureReason",
                                           "%1 — обычный файл, а не последовательный порт")
            .arg(line);
    case S_IFIFO:
        return QCoreApplication::translate(
                   "OpenFailureReason", "%1 — именованный канал (FIFO), а не последовательный порт")
            .arg(line);
    case S_IFDIR:
        return QCoreApplication::translate("OpenFailureReason",
                                           "%1 — папка, а не последовательный порт")
            .arg(line);
    case S_IFSOCK:
        return QCoreApplication::translate("OpenFailureReason",
                                           "%1 — сокет, а не последовательный порт")
            .arg(line);
    case S_IFBLK:
        return QCoreApplication::translate("OpenFailureReason",
                                           "%1 — блочное устройство, а не последовательный порт")
            .arg(line);
    default:
        return QCoreApplication::translate(
                   "OpenFailureReason",
                   "%1 — не последовательный порт (не терминальное устройство)")
            .arg(line);
    }
}

// Used only inside the suggested usermod command. Without a passwd entry the literal $USER stands
// in.
QString userName() {
    if (const passwd* user = ::getpwuid(::getuid())) return QString::fromLocal8Bit(user->pw_name);
    return QStringLiteral("$USER");
}

QString permissionDenied(const QString& line, gid_t groupId) {
    const group* entry = ::getgrgid(groupId);
    // With no group entry for the recorded gid, no group can be suggested, so only the bare
    // message is returned.
    if (!entry)
        return QCoreApplication::translate("OpenFailureReason", "нет прав на чтение и запись %1")
            .arg(line);
    const QString name = QString::fromLocal8Bit(entry->gr_name);
    return QCoreApplication::translate(
               "OpenFailureReason",
               "нет прав на чтение и запись %1. Устройство доступно группе %2: "
               "пользователь должен входить в нее (sudo usermod -a -G %2 %3) и "
               "заново войти в систему")
        .arg(line, name, userName());
}

// Parses the line again through the library only to take out the host. The buffer starts zeroed,
// so the result is empty if the library writes no host.
QString host(const QString& line) {
    char host[256] = {};
    uint16_t port = 0;
    modproto_line_kind(QFile::encodeName(line).constData(), host, sizeof host, &port);
    return QString::fromUtf8(host);
}

// The same parse as host, but with no host buffer, taking only the port. The result is 0 if none
// is written.
quint16 tcpPort(const QString& line) {
    uint16_t port = 0;
    modproto_line_kind(QFile::encodeName(line).constData(), nullptr, 0, &port);
    return port;
}

} // namespace

// The record's kind picks the text. Its line, detail, error, group_id, lock_pid and file_type
// fields fill that text in, each only where its kind uses it.
QString openFailureReason(const modproto_open_failure& failure) {
    // The line is decoded as a file name, like a device path, while the detail is taken as UTF-8
    // text.
    const QString line = QFile::decodeName(failure.line);
    const QString detail = QString::fromUtf8(failure.detail);
    switch (failure.kind) {
    case MODPROTO_OPEN_SUCCEEDED:
        return {};
    case MODPROTO_OPEN_BAD_ARGUMENT:
        return QCoreApplication::translate("OpenFailureReason",
                                           "параметр открытия вне допустимых значений");
    case MODPROTO_OPEN_MISSING:
        return QCoreApplication::translate(
                   "OpenFailureReason", "устройства %1 нет (адаптер не подключен или имя неверно)")
            .arg(line);
    case MODPROTO_OPEN_PERMISSION:
        return permissionDenied(line, failure.group_id);
    // Only the pid comes from the record. The command name is read from /proc now, so a holder
    // that has exited since shows as a bare "PID n".
    case MODPROTO_OPEN_LOCKED:
        return QCoreApplication::translate("OpenFailureReason",
                                           "порт %1 занят другой программой: %2")
            .arg(line,
                 lockHolderText(LockHolder{failure.lock_pid, lockHolderCommand(failure.lock_pid)}));
    case MODPROTO_OPEN_BUSY:
        return QCoreApplication::translate(
                   "OpenFailureReason",
                   "устройство %1 занято: его монопольно держит другая программа")
            .arg(line);
    case MODPROTO_OPEN_NOT_SERIAL:
        // file_type decides the wording. A value none of the listed types matches gets the
        // not-a-terminal text.
        return notASerialDevice(line, failure.file_type);
    case MODPROTO_OPEN_RS485_REFUSED:
        return QCoreApplication::translate(
                   "OpenFailureReason", "драйвер устройства %1 не поддерживает режим RS-485 (RTS)")
            .arg(line);
    case MODPROTO_OPEN_DEVICE_ERROR:
        // ENXIO and ENODEV read as a vanished adapter. Any other errno gives the line with its
        // strerror text, built without translate.
        if (failure.error == ENXIO || failure.error == ENODEV)
            return QCoreApplication::translate("OpenFailureReason",
                                               "устройство %1 не отвечает (адаптер отключен?)")
                .arg(line);
        return QStringLiteral("%1: %2").arg(line, systemText(failure.error));
    case MODPROTO_OPEN_BAD_ADDRESS:
        return QCoreApplication::translate(
                   "OpenFailureReason", "адрес %1 не распознан: ожидается rfc2217://узел:порт или "
                                        "tcp://узел:порт (адрес IPv6 в квадратных скобках)")
            .arg(line);
    // Network kinds show the host taken back out of the line rather than the whole address.
    case MODPROTO_OPEN_NAME_NOT_FOUND:
        return QCoreApplication::translate("OpenFailureReason", "имя узла %1 не найдено")
            .arg(host(line));
    case MODPROTO_OPEN_REFUSED:
        return QCoreApplication::translate(
                   "OpenFailureReason",
                   "узел %1 отклонил соединение с портом %2: там не запущен сервер")
            .arg(host(line))
            .arg(tcpPort(line));
    case MODPROTO_OPEN_UNREACHABLE:
        return QCoreApplication::translate("OpenFailureReason",
                                           "узел %1 недоступен: нет пути к нему по сети")
            .arg(host(line));
    // A non-empty detail follows after a colon. An empty one leaves the sentence ending at the
    // port in brackets.
    case MODPROTO_OPEN_TIMED_OUT:
        return QCoreApplication::translate("OpenFailureReason",
                                           "узел %1 не ответил за время открытия (порт %2)%3")
            .arg(host(line))
            .arg(tcpPort(line))
            .arg(detail.isEmpty() ? QString() : QStringLiteral(": ") + detail);
    // Here the detail is the server's own account and is inserted as it is, even when empty.
    case MODPROTO_OPEN_SERVER_REFUSED:
        return QCoreApplication::translate("OpenFailureReason", "сервер %1 не настроил линию: %2")
            .arg(line, detail);
    // Any kind not listed shows the detail when there is one, and otherwise the strerror text of
    // failure.error.
    default:
        return QCoreApplication::translate("OpenFailureReason", "соединение с %1: %2")
            .arg(line, detail.isEmpty() ? systemText(failure.error) : detail);
    }
}

// A successful record, or one with port 0, gives nothing. Otherwise port 1 and /dev/ttyUSB0 give
// "COM1 (/dev/ttyUSB0)", followed by ": reason" unless the reason is empty.
QString openFailureDetail(const modproto_open_failure& failure) {
    if (failure.kind == MODPROTO_OPEN_SUCCEEDED || failure.port == 0) return {};
    const QString line =
        QStringLiteral("COM%1 (%2)").arg(failure.port).arg(QFile::decodeName(failure.line));
    const QString reason = openFailureReason(failure);
    return reason.isEmpty() ? line : QStringLiteral("%1: %2").arg(line, reason);
}
