#include "tool_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace modctltest {

namespace {

// An unnamed temporary file for one output stream.
int scratchFile() {
    FILE* file = std::tmpfile();
    if (!file) throw std::runtime_error("no temporary file");
    return dup(fileno(file)); // the FILE is left to the end of the test process
}

std::string readAll(int fd) {
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Starts modctl with `args`, its output into `out` and `err`; its PID.
pid_t startModctl(const std::vector<std::string>& args, int out, int err) {
    const pid_t child = fork();
    if (child == 0) {
        for (int n = 1; n <= 4; ++n)
            unsetenv(("MODPROTO_COM" + std::to_string(n)).c_str());
        unsetenv("MODPROTO_TRACE");
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(MODCTL_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(MODCTL_PATH, argv.data());
        _exit(127);
    }
    return child;
}

} // namespace

ToolRun runModctl(const std::vector<std::string>& args) {
    const int out = scratchFile();
    const int err = scratchFile();
    const pid_t child = startModctl(args, out, err);
    int status = 0;
    waitpid(child, &status, 0);
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

RunningTool::RunningTool(const std::vector<std::string>& args) : err_(scratchFile()) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    pid_ = startModctl(args, ends[1], err_);
    close(ends[1]);
    out_ = ends[0];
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
    for (int waited = 0; pid_ > 0; waited += 10) {
        out();
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        if (waited >= timeoutMs) kill(pid_, SIGKILL);
        usleep(10000);
    }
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
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

} // namespace modctltest
