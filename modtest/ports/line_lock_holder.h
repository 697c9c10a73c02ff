// SPDX-License-Identifier: GPL-3.0-or-later
// Which program holds a serial device by the UUCP lock-file convention, as
// the library finds it (modproto_lock_holder), with the process's name.
#pragma once

#include <QString>
#include <optional>

struct LockHolder {
    qint64 pid = 0;
    QString command; // the process's command name, empty when the system does not say
};

// The live process whose lock file names `devicePath`; nothing when the device
// is not locked or its lock is stale (the library takes a stale lock over).
std::optional<LockHolder> findLockHolder(const QString& devicePath);
// The command name of a process, empty when the system does not say.
QString lockHolderCommand(qint64 pid);

// "PID 1234 (minicom)", or "PID 1234" without a command name.
QString lockHolderText(const LockHolder& holder);
