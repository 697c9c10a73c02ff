// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace modctltest {

namespace {

// An unnamed temporary file for one output stream.
int scratchFile() {
    // std::tmpfile gives a file that has no name on disk. The dup makes a second descriptor on the
    // same open file, with one shared offset, so the bytes the child writes through its copy are
    // the bytes readAll later reads back here.
    FILE* file = std::tmpfile();
    if (!file) throw std::runtime_error("no temporary file");
    return dup(fileno(file)); // the FILE is left to the end of the test process
}

// Returns everything in the file from its start, whoever wrote it. The loop ends when read returns
// 0 at the end or -1 on an error. An error ends the text early and is not reported.
std::string readAll(int fd) {
    std::string text;
    // The child wrote through a descriptor that shares this offset, so the offset sits at the end.
    // Without the rewind the loop would read nothing.
    lseek(fd, 0, SEEK_SET);
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

} // namespace

pid_t startModctl(const std::vector<std::string>& args, int out, int err) {
    const pid_t child = fork();
    if (child == 0) {
        // Only COM1 to COM4 are removed, because the loop runs n from 1 through 4.
        for (int n = 1; n <= 4; ++n)
            unsetenv(("MODPROTO_COM" + std::to_string(n)).c_str());
        unsetenv("MODPROTO_TRACE");
        // With /dev/null as input, a tool that reads its input meets the end at once instead of
        // reading the test's own input. If the open fails, dup2 fails too and the inherited input
        // stays.
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // execv takes char*, hence the casts. The strings belong to `args`, which stays alive in
        // the child until exec replaces it.
        std::vector<char*> argv{const_cast<char*>(MODCTL_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(MODCTL_PATH, argv.data());
        // execv returns only when it fails. _exit ends the child without running the parent's exit
        // handlers or flushing the stdio buffers copied at fork, so test output is not printed
        // twice.
        _exit(127);
    }
    // Checked after the child branch because fork returns -1 only in the parent.
    if (child < 0) throw std::runtime_error("fork");
    return child;
}

ToolRun runModctl(const std::vector<std::string>& args, const std::string& appendOutputTo) {
    // O_APPEND makes every write go to the current end of the file, so several runs into one file
    // add up in order. The mode 0644 applies only when the file is created.
    const int out = appendOutputTo.empty()
                        ? scratchFile()
                        : open(appendOutputTo.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    const int err = scratchFile();
    const pid_t child = startModctl(args, out, err);
    int status = 0;
    // This waits without a bound, so a modctl that never ends holds the test here.
    waitpid(child, &status, 0);
    ToolRun run;
    // A child ended by a signal reports -1. For example, exit(3) gives 3 and SIGKILL gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // An appended file is not a scratch file, so its contents are not read into `out`.
    if (appendOutputTo.empty()) run.out = readAll(out);
    run.err = readAll(err);
    close(out);
    close(err);
    return run;
}

RunningModctl::RunningModctl(const std::vector<std::string>& args) {
    int ends[2];
    // O_CLOEXEC keeps the read end out of the child. dup2 inside startModctl gives the write end a
    // copy as standard output, and that copy does not close on exec.
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    err_ = scratchFile();
    pid_ = startModctl(args, ends[1], err_);
    // The parent's write end must close. Otherwise the pipe never reports its end after the child
    // exits, and readLine would wait out its whole limit.
    close(ends[1]);
    out_ = ends[0];
}

RunningModctl::~RunningModctl() {
    // wait() sets pid_ to -1, so a child that has already been reaped is not killed or waited for
    // again.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    close(err_);
}

// Bytes arrive in arbitrary chunks, so they gather in pending_ and a complete line is cut from the
// front of it. A last piece with no newline stays in pending_ and is never returned. An empty
// printed line also comes back as "", the same as a timeout.
std::string RunningModctl::readLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        // Each pass polls for only the time left. For example, with a limit of 500 ms and 200 ms
        // already spent, poll gets 300. The cast truncates, so 0.9 ms left counts as 0 and the
        // call ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        // Checking left <= 0 first matters because a negative timeout would make poll wait
        // forever.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
        char chunk[1024];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        // A return of 0 means every writer has closed the pipe, which happens when the child has
        // ended.
        if (n <= 0) return {};
        pending_.append(chunk, static_cast<std::size_t>(n));
    }
}

void RunningModctl::closeOutput() {
    close(out_);
    // The -1 stops the destructor from closing the descriptor a second time.
    out_ = -1;
}

void RunningModctl::signal(int number) {
    kill(pid_, number);
}

int RunningModctl::wait(std::chrono::milliseconds limit) {
    // Checks every 10 ms without blocking. Past the deadline, SIGKILL and a blocking waitpid make
    // the returned status report the signal.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return status;
}

std::string RunningModctl::err() const {
    // readAll rewinds before reading, so every call returns all of standard error so far, not only
    // what came since the last call.
    return readAll(err_);
}

RunningTool::RunningTool(const std::vector<std::string>& args) : err_(scratchFile()) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    pid_ = startModctl(args, ends[1], err_);
    close(ends[1]);
    out_ = ends[0];
    // Without O_NONBLOCK, out() would block on an empty pipe. With it, read returns -1 once the
    // pipe is drained, and that ends the loop.
    fcntl(out_, F_SETFL, O_NONBLOCK);
}

RunningTool::~RunningTool() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

// Reads until the pipe is empty or closed and appends to printed_. Each call returns everything
// printed since the start.
const std::string& RunningTool::out() {
    char chunk[4096];
    for (ssize_t n; (n = read(out_, chunk, sizeof chunk)) > 0;)
        printed_.append(chunk, static_cast<std::size_t>(n));
    return printed_;
}

void RunningTool::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

ToolRun RunningTool::finish(int timeoutMs) {
    ToolRun run;
    int status = 0;
    // Draining the pipe on every tick lets a child that is blocked on a full pipe go on and exit.
    // Time is counted in ticks, not on a clock. For example, with timeoutMs 50, SIGKILL is sent on
    // the sixth check and again on every tick after it until the child is reaped.
    for (int waited = 0; pid_ > 0; waited += 10) {
        out();
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        if (waited >= timeoutMs) kill(pid_, SIGKILL);
        usleep(10000);
    }
    // Collects whatever the child wrote between the last drain and its exit.
    out();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = printed_;
    run.err = readAll(err_);
    err_ = -1;
    return run;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    // getline splits at each '\n'. "a\nb" gives two lines, "a\n" gives one, and "" gives none. A
    // '\r' stays in its line.
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

} // namespace modctltest
