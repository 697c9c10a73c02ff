// SPDX-License-Identifier: GPL-3.0-or-later
// A live process that holds a device's UUCP lock in the lock folder
// ($MODPROTO_LOCK_DIR, see scoped_lock_folder.h): a child that runs `sleep`
// until the object ends, its PID in the lock file the library would look for.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

class SleepingLockOwner {
public:
    explicit SleepingLockOwner(const std::string& devicePath) {
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("cannot fork");
        if (pid_ == 0) {
            execlp("sleep", "sleep", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        waitForExec();
        const char* folder = getenv("MODPROTO_LOCK_DIR");
        if (!folder) throw std::runtime_error("no lock folder of the test's own");
        lockPath_ = std::string(folder) + "/" + lockName(devicePath);
        char text[16];
        std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid_));
        std::ofstream(lockPath_) << text;
    }
    ~SleepingLockOwner() { stop(); }
    SleepingLockOwner(const SleepingLockOwner&) = delete;
    SleepingLockOwner& operator=(const SleepingLockOwner&) = delete;

    pid_t pid() const { return pid_; }
    // The process ends; its lock file stays behind, stale.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // "LCK.." and the real path below /dev with '/' made '_' (/dev/pts/3 -> LCK..pts_3).
    static std::string lockName(const std::string& devicePath) {
        std::string path = devicePath;
        if (char* real = realpath(devicePath.c_str(), nullptr)) {
            path = real;
            free(real);
        }
        if (path.rfind("/dev/", 0) == 0) path.erase(0, 5);
        for (char& c : path)
            if (c == '/') c = '_';
        return "LCK.." + path;
    }

    // Until exec has run, the child's command name is still the test's.
    void waitForExec() const {
        const std::string comm = "/proc/" + std::to_string(pid_) + "/comm";
        for (int i = 0; i < 500; ++i) {
            std::string name;
            std::getline(std::ifstream(comm) >> std::ws, name);
            if (name == "sleep") return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        throw std::runtime_error("the sleeping child did not start");
    }

    pid_t pid_ = -1;
    std::string lockPath_;
};

} // namespace testsupport
