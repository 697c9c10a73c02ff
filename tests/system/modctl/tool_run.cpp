#include "tool_run.h"

#include <fcntl.h>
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

} // namespace

ToolRun runModctl(const std::vector<std::string>& args) {
    const int out = scratchFile();
    const int err = scratchFile();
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
    int status = 0;
    waitpid(child, &status, 0);
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readAll(out);
    run.err = readAll(err);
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
