// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include "files/file_descriptor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why something that is not a regular file cannot be the settings file.
QString notAFileReason(mode_t mode) {
    if (S_ISDIR(mode)) return QCoreApplication::translate("SettingsFile", "это папка, а не файл");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("SettingsFile",
                                           "это именованный канал (FIFO), а не файл");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("SettingsFile", "это устройство, а не файл");
    if (S_ISSOCK(mode)) return QCoreApplication::translate("SettingsFile", "это сокет, а не файл");
    return QCoreApplication::translate("SettingsFile", "это не обычный файл");
}

SettingsFile::ReadResult Refused(QString reason) {
    SettingsFile::ReadResult result;
    result.status = SettingsFile::ReadResult::Refused;
    result.reason = std::move(reason);
    return result;
}

// 0 when every byte was written, else the error.
int writeAll(int fd, const QByteArray& bytes) {
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, next, static_cast<size_t>(left));
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        next += count;
        left -= count;
    }
    return 0;
}

} // namespace

namespace SettingsFile {

ReadResult read(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? ReadResult{} : Refused(systemReason(errno));
    if (!S_ISREG(info.st_mode)) return Refused(notAFileReason(info.st_mode));

    // Non-blocking, and the type checked again on what was opened: the name may
    // have been replaced by a FIFO in between, and opening that must not wait
    // for a writer.
    const FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return Refused(systemReason(errno));
    if (::fstat(file.get(), &info) != 0) return Refused(systemReason(errno));
    if (!S_ISREG(info.st_mode)) return Refused(notAFileReason(info.st_mode));

    ReadResult result;
    result.status = ReadResult::Read;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return Refused(systemReason(errno));
        }
        result.bytes.append(buffer, count);
    }
    return result;
}

QString write(const QString& path, const QByteArray& bytes) {
    // The temporary file would be renamed over whatever is there; only a
    // regular file (or nothing) may be replaced.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return notAFileReason(info.st_mode);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
    // Written straight to the descriptor, so that a short write (a full disk)
    // is seen with its cause.
    if (const int error = writeAll(file.handle(), bytes)) {
        file.cancelWriting();
        return systemReason(error);
    }
    // The new contents reach the disk before the rename makes them the file.
    if (::fsync(file.handle()) != 0) {
        const QString reason = systemReason(errno);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();

    // The rename itself reaches the disk with the folder. The file is already
    // complete under its name, so a failure here is not reported.
    const FileDescriptor folder(
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
    return {};
}

} // namespace SettingsFile
