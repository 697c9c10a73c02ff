// SPDX-License-Identifier: LGPL-2.1-or-later
#include "line_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace modproto {

namespace {

constexpr int kTakeOverAttempts = 3;

// The PID a lock file names (HDB UUCP form: ten characters, right-aligned,
// and a newline), or 0 when the file cannot be read or holds no PID.
pid_t lockOwner(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0 || pid > INT_MAX) return 0;
    for (; *end; ++end)
        if (*end != ' ' && *end != '\n' && *end != '\r' && *end != '\t') return 0;
    return static_cast<pid_t>(pid);
}

// A process we may not signal still exists (EPERM); only ESRCH says it is gone.
bool processExists(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// Our PID in lock-file form, written to a fresh file of its own in `folder`;
// the file's path, or "" when it cannot be written.
std::string writeOwnLockText(const std::string& folder) {
    std::string temp = folder + "/LTMP.XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return {};
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length &&
                         fchmod(fd, 0644) == 0; // others read the owner's PID
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

} // namespace

std::string TLineLock::lockFolder() {
    if (const char* folder = std::getenv("MODPROTO_LOCK_DIR"); folder && *folder) return folder;
    struct stat info {};
    if (::stat("/var/lock", &info) == 0 && S_ISDIR(info.st_mode)) return "/var/lock";
    return "/run/lock";
}

std::string TLineLock::lockName(const std::string& devicePath) {
    // Every name of a device (a link in /dev/serial/by-id, modsim's --link)
    // must lead to the same lock, so the name is taken from the real path.
    std::string path = devicePath;
    if (char* real = ::realpath(devicePath.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    static const std::string kDevFolder = "/dev/";
    std::string name;
    if (path.compare(0, kDevFolder.size(), kDevFolder) == 0) {
        // Below /dev the name keeps its folders: /dev/pts/3 is "pts_3", not a
        // bare "3" that would say nothing and clash with other numbered names.
        name = path.substr(kDevFolder.size());
        for (char& c : name)
            if (c == '/') c = '_';
    } else {
        name = path.substr(path.find_last_of('/') + 1);
    }
    return "LCK.." + name;
}

TLineLock::Outcome TLineLock::acquire(const std::string& devicePath) {
    release();
    holder_ = 0;
    const std::string folder = lockFolder();
    if (::access(folder.c_str(), W_OK) != 0) return Outcome::Unlocked;
    const std::string temp = writeOwnLockText(folder);
    if (temp.empty()) return Outcome::Unlocked;

    // The lock appears whole or not at all: a complete file is linked to the
    // lock's name, and the link fails when the name exists.
    const std::string target = folder + "/" + lockName(devicePath);
    Outcome outcome = Outcome::HeldByOther;
    for (int attempt = 0; attempt < kTakeOverAttempts; ++attempt) {
        if (::link(temp.c_str(), target.c_str()) == 0) {
            lockPath_ = target;
            outcome = Outcome::Taken;
            break;
        }
        if (errno != EEXIST) {
            outcome = Outcome::Unlocked; // a folder without hard links: no locking there
            break;
        }
        // A lock naming no live process is stale (its owner died without
        // cleaning up, or the file is not a lock at all) and is taken over.
        if (const pid_t owner = lockOwner(target); processExists(owner)) {
            outcome = Outcome::HeldByOther;
            holder_ = owner;
            break;
        }
        ::unlink(target.c_str());
    }
    ::unlink(temp.c_str());
    return outcome;
}

pid_t TLineLock::liveHolder(const std::string& devicePath) {
    const std::string folder = lockFolder();
    const pid_t owner = lockOwner(folder + "/" + lockName(devicePath));
    return processExists(owner) ? owner : 0;
}

void TLineLock::release() {
    if (lockPath_.empty()) return;
    // Only our own lock goes: one taken over meanwhile belongs to its new owner.
    if (lockOwner(lockPath_) == getpid()) ::unlink(lockPath_.c_str());
    lockPath_.clear();
}

} // namespace modproto
