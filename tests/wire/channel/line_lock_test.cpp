// SPDX-License-Identifier: GPL-3.0-or-later
// The UUCP lock file of an open port: taken at open with our PID, removed at
// close, refused while another live process holds it, taken over from a
// process that is gone, and no obstacle where there is no lock folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "channel/line_lock.h"
#include "modproto.h"
#include "pty_peer.h"
#include "scoped_lock_folder.h"

using namespace testsupport;
using modproto::TLineLock;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A PID in the lock file's form: ten characters, right-aligned, a newline.
std::string lockText(pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// Another process, alive until stop().
class OtherProcess {
public:
    OtherProcess() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[1]);
            char c;
            (void)!read(fds[0], &c, 1); // until the parent closes its end
            _exit(0);
        }
        close(fds[0]);
        release_ = fds[1];
    }
    ~OtherProcess() { stop(); }
    pid_t pid() const { return pid_; }
    // Ends the process and reaps it: its PID now names no process.
    void stop() {
        if (release_ < 0) return;
        close(release_);
        release_ = -1;
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

class LineLock : public ::testing::Test {
protected:
    LineLock() : com1(1, peer.slavePath()) {
        ProtocolSwitch(1);
        ProtocolInit();
    }
    ~LineLock() override {
        int32_t r;
        ClosePort(0, &r);
        ProtocolDone();
    }
    modproto_handle open(int32_t& r) { return OpenPort(1, 9600, 8, 0, 1, 50, &r); }
    std::string lockFile() const {
        return locks.path() + "/" + TLineLock::lockName(peer.slavePath());
    }

    ScopedLockFolder locks;
    PtyPeer peer;
    ScopedComPort com1;
};

TEST_F(LineLock, TakenAtOpenWithOurPidAndRemovedAtClose) {
    int32_t r = -1;
    open(r);
    ASSERT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(readFile(lockFile()), lockText(getpid()));
    ClosePort(0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_FALSE(std::filesystem::exists(lockFile()));
    // Nothing but the lock was left in the folder (no temporary files).
    EXPECT_TRUE(std::filesystem::is_empty(locks.path()));
}

TEST_F(LineLock, RefusedWhileItsOwnerLivesAndTakenOverOnceItIsGone) {
    OtherProcess owner;
    writeFile(lockFile(), lockText(owner.pid()));
    int32_t r = -1;
    EXPECT_EQ(open(r), 0);
    EXPECT_EQ(r, MODPROTO_OPEN_FAILED);
    EXPECT_EQ(readFile(lockFile()), lockText(owner.pid())) << "another's lock stays as it was";

    owner.stop();
    r = -1;
    EXPECT_NE(open(r), 0);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(readFile(lockFile()), lockText(getpid()));
}

TEST_F(LineLock, AFileThatNamesNoProcessIsStale) {
    for (const std::string& text : {std::string(""), std::string("garbage\n"), lockText(0)}) {
        writeFile(lockFile(), text);
        int32_t r = -1;
        open(r);
        EXPECT_EQ(r, MODPROTO_OK) << "lock text '" << text << "'";
        EXPECT_EQ(readFile(lockFile()), lockText(getpid()));
        ClosePort(0, &r);
    }
}

TEST_F(LineLock, WithoutALockFolderThePortOpensAsBefore) {
    setenv("MODPROTO_LOCK_DIR", "/nonexistent/modproto-locks", 1); // restored by `locks`
    int32_t r = -1;
    EXPECT_NE(open(r), 0);
    EXPECT_EQ(r, MODPROTO_OK);
}

TEST(LockName, IsTheDevicesNameBelowDevWithFoldersJoinedByUnderscores) {
    EXPECT_EQ(TLineLock::lockName("/dev/ttyUSB0"), "LCK..ttyUSB0");
    EXPECT_EQ(TLineLock::lockName("/dev/pts/3"), "LCK..pts_3");
    EXPECT_EQ(TLineLock::lockName("/nonexistent/folder/com1"), "LCK..com1");

    // Every name of a device leads to the same lock (a link such as modsim's
    // --link or /dev/serial/by-id/...).
    PtyPeer peer;
    ScopedLockFolder folder;
    const std::string link = folder.path() + "/bus";
    std::filesystem::create_symlink(peer.slavePath(), link);
    const std::string expected = "LCK..pts_" + peer.slavePath().substr(sizeof "/dev/pts/" - 1);
    EXPECT_EQ(TLineLock::lockName(link), expected);
    EXPECT_EQ(TLineLock::lockName(peer.slavePath()), expected);
}

} // namespace
