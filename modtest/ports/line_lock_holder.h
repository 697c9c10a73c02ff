// Which program holds a serial device by the UUCP lock-file convention the
// library follows (LCK..ttyUSB0 in the lock folder, the owner's PID inside).
#pragma once

#include <QString>
#include <optional>

struct LockHolder {
    qint64 pid = 0;
    QString command; // the process's command name, empty when the system does not say
};

// The live process whose lock file names `devicePath`; nothing when the device
// is not locked or its lock is stale (the library takes a stale lock over).
std::optional<LockHolder> FindLockHolder(const QString& devicePath);

// "PID 1234 (minicom)", or "PID 1234" without a command name.
QString LockHolderText(const LockHolder& holder);
