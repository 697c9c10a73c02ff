// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_lock_holder.h"

#include <modproto_ext.h>

#include <QFile>

QString lockHolderCommand(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/comm").arg(pid));
    // An unreadable comm file, for instance when the process has just exited, gives an empty name
    // rather than an error.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(file.readAll().trimmed());
}

std::optional<LockHolder> findLockHolder(const QString& devicePath) {
    const qint64 pid = modproto_lock_holder(QFile::encodeName(devicePath).constData());
    // A pid of 0 from the library means no live holder. Any other pid is returned with its command
    // name read now.
    if (pid == 0) return std::nullopt;
    return LockHolder{pid, lockHolderCommand(pid)};
}

QString lockHolderText(const LockHolder& holder) {
    const QString pid = QStringLiteral("PID %1").arg(holder.pid);
    return holder.command.isEmpty() ? pid : QStringLiteral("%1 (%2)").arg(pid, holder.command);
}
