#include "line_lock_holder.h"

// The lock's folder and file name follow the library's own rule, so the same
// code decides them here (taken from the library's archive, like the bus
// monitor's checksum routines; nothing is opened through it).
#include "channel/line_lock.h"

#include <QFile>
#include <cerrno>
#include <signal.h>

namespace {

// The PID a lock file holds in its text form (ten characters and a newline);
// 0 when there is none.
qint64 LockOwner(const QString& lockPath) {
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    bool number = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&number);
    return number && pid > 0 ? pid : 0;
}

// A process we may not signal still exists (EPERM); only ESRCH says it is gone.
bool ProcessExists(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString CommandName(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll().trimmed());
}

} // namespace

std::optional<LockHolder> FindLockHolder(const QString& devicePath) {
    const std::string folder = modproto::TLineLock::lockFolder();
    const std::string name =
        modproto::TLineLock::lockName(QFile::encodeName(devicePath).toStdString());
    const qint64 pid = LockOwner(QFile::decodeName(QByteArray::fromStdString(folder + "/" + name)));
    if (pid == 0 || !ProcessExists(pid)) return std::nullopt;
    return LockHolder{pid, CommandName(pid)};
}

QString LockHolderText(const LockHolder& holder) {
    const QString pid = QStringLiteral("PID %1").arg(holder.pid);
    return holder.command.isEmpty() ? pid : QStringLiteral("%1 (%2)").arg(pid, holder.command);
}
