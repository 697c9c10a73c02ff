/*
 * Finds why a local serial device would not open by repeating the needed checks in turn. The
 * checks are: stat for existence, the character-device type, a lock held by another program, a
 * non-blocking open, an exclusive flock, isatty, and for RS-485 the driver's TIOCGRS485 query. The
 * first check that fails returns its Russian message, built with the helpers above for wrong file
 * types, missing permission and busy devices. The empty string means every check passed.
 */
#include "device_failure_reason.h"

#include "file_descriptor.h"
#include "line_lock_holder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString NotASerialDevice(const QString& path, mode_t mode) {
    QString what = QStringLiteral("не устройство");
    // On a real mode at most one of these tests matches, and a type that none of them names keeps
    // the generic "not a device" text.
    if (S_ISREG(mode)) what = QStringLiteral("обычный файл");
    if (S_ISFIFO(mode)) what = QStringLiteral("именованный канал (FIFO)");
    if (S_ISDIR(mode)) what = QStringLiteral("папка");
    if (S_ISSOCK(mode)) what = QStringLiteral("сокет");
    if (S_ISBLK(mode)) what = QStringLiteral("блочное устройство");
    return QStringLiteral("%1 — %2, а не последовательный порт").arg(path, what);
}

QString UserName() {
    // Falls back to the literal text $USER when the current uid has no passwd entry.
    if (const passwd* user = ::getpwuid(::getuid())) return QString::fromLocal8Bit(user->pw_name);
    return QStringLiteral("$USER");
}

QString PermissionDenied(const QString& path, gid_t groupId) {
    const group* entry = ::getgrgid(groupId);
    // With no group entry for the device's gid there is no group to suggest, so only the bare
    // permission message is returned.
    if (!entry) return QStringLiteral("нет прав на чтение и запись %1").arg(path);
    const QString name = QString::fromLocal8Bit(entry->gr_name);
    return QStringLiteral("нет прав на чтение и запись %1. Устройство доступно группе %2: "
                          "пользователь должен входить в нее (sudo usermod -a -G %2 %3) и "
                          "заново войти в систему")
        .arg(path, name, UserName());
}

QString Busy(const QString& path) {
    return QStringLiteral("устройство %1 занято: его монопольно держит другая программа").arg(path);
}

} // namespace

QString DeviceFailureReason(const QString& path, bool rs485) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        // ENOENT and ENOTDIR both mean the path leads to nothing, told as a missing adapter or a
        // wrong name. Any other stat error gives the path with its system text.
        if (errno == ENOENT || errno == ENOTDIR)
            return QStringLiteral("устройства %1 нет (адаптер не подключен или имя неверно)")
                .arg(path);
        return QStringLiteral("%1: %2").arg(path, SystemText(errno));
    }
    if (!S_ISCHR(info.st_mode)) return NotASerialDevice(path, info.st_mode);

    if (const std::optional<LockHolder> holder = FindLockHolder(path))
        return QStringLiteral("порт %1 занят другой программой: %2")
            .arg(path, LockHolderText(*holder));

    // Opened as the library opens it, but without waiting for a carrier.
    const FileDescriptor device(::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // A failed open is sorted by errno. Permission errors name the group taken from the earlier
    // stat, EBUSY means another program uses the device exclusively, and ENXIO or ENODEV mean a
    // device that no longer answers.
    if (device.get() < 0) {
        switch (errno) {
        case EACCES:
        case EPERM:
            return PermissionDenied(path, info.st_gid);
        case EBUSY:
            return Busy(path);
        case ENXIO:
        case ENODEV:
            return QStringLiteral("устройство %1 не отвечает (адаптер отключен?)").arg(path);
        default:
            return QStringLiteral("%1: %2").arg(path, SystemText(errno));
        }
    }
    // Only EWOULDBLOCK counts as busy, meaning another process holds an flock on the device. Any
    // other flock error is passed over and the checks go on.
    if (::flock(device.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Busy(path);
    // isatty fails for a character device that has no terminal interface, such as /dev/null.
    if (!::isatty(device.get()))
        return QStringLiteral("%1 — не последовательный порт (не терминальное устройство)")
            .arg(path);
    if (rs485) {
        serial_rs485 mode{};
        // Only asks whether the driver answers TIOCGRS485. The mode that is read is neither
        // inspected nor changed.
        if (::ioctl(device.get(), TIOCGRS485, &mode) != 0)
            return QStringLiteral("драйвер устройства %1 не поддерживает режим RS-485 (RTS)")
                .arg(path);
    }
    // Every check passed, so nothing found here explains the library's failure.
    return {};
}
