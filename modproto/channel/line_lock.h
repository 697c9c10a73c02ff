// SPDX-License-Identifier: LGPL-2.1-or-later
// TLineLock: the UUCP lock file that tells other programs a serial line is in
// use (LCK..ttyUSB0 in /var/lock, holding the owner's PID as ten ASCII
// characters and a newline). Programs that honour the convention (terminal
// programs, modem and GPS daemons) leave a locked line alone, and so do we.
//
// The lock folder is $MODPROTO_LOCK_DIR when that is set (tests), else
// /var/lock, else /run/lock. Where it is missing or not writable the line is
// used without a lock, as it always was.
#pragma once

#include <sys/types.h>

#include <string>

namespace modproto {

class TLineLock {
public:
    enum class Outcome {
        Taken,       // the lock file is ours until release()
        Unlocked,    // no usable lock folder: go on without a lock
        HeldByOther, // a live process holds the line
    };

    TLineLock() = default;
    ~TLineLock() = default; // a lock still held stays, like the open device it guards
    TLineLock(const TLineLock&) = delete;
    TLineLock& operator=(const TLineLock&) = delete;

    // Takes the lock of `devicePath`, taking over the lock of a process that
    // no longer exists. Releases any lock held before.
    Outcome acquire(const std::string& devicePath);
    // Removes our lock file, if we hold one and it is still ours.
    void release();
    bool held() const { return !lockPath_.empty(); }
    // The live process whose lock made the last acquire() say HeldByOther.
    pid_t holder() const { return holder_; }
    // The live process holding `devicePath`'s lock now, or 0 (no lock, or a
    // stale one that an open would take over).
    static pid_t liveHolder(const std::string& devicePath);
    const std::string& lockPath() const { return lockPath_; }

    // The lock file's name for a device: "LCK.." and the device's name below
    // /dev with every '/' made '_' (/dev/ttyUSB0 -> LCK..ttyUSB0, /dev/pts/3 ->
    // LCK..pts_3), after symbolic links are resolved; outside /dev, its base
    // name.
    static std::string lockName(const std::string& devicePath);
    static std::string lockFolder();

private:
    std::string lockPath_;
    pid_t holder_ = 0;
};

} // namespace modproto
