// SPDX-License-Identifier: GPL-3.0-or-later
#include "ser2net_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// environ is passed to posix_spawn so ser2net inherits the test's environment.
extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// ser2net lives in /usr/sbin, which an ordinary user's PATH may leave out.
std::string ser2netProgram() {
    // The sbin folders go after PATH, so a ser2net found on PATH comes first.
    std::string folders = "/usr/sbin:/usr/local/sbin:/sbin";
    if (const char* path = std::getenv("PATH")) folders = std::string(path) + ":" + folders;
    std::stringstream list(folders);
    for (std::string folder; std::getline(list, folder, ':');) {
        const std::string candidate = folder + "/ser2net";
        // Empty fields are skipped; the first executable candidate wins, and an empty string means
        // none was found.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string addressOf(const char* scheme, uint16_t port) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
}

} // namespace

// Binding to port 0 lets the kernel choose; the socket is closed before returning, so the port is
// only known to be free at that moment, and 0 means the probe failed.
uint16_t Ser2netServer::freeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0) close(s);
    return port;
}

Ser2netServer::Ser2netServer(const std::string& device, int32_t fixedBaud) {
    // A port found free may be taken by someone else before ser2net binds
    // it (tests run in parallel; ser2net then runs on without listening):
    // a few tries with fresh ports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // On success pid_, folder_ and the ports stay set for the object's lifetime.
        if (start(device, fixedBaud)) return;
        // A ser2net that never listened is killed, so a retry does not leave it running beside the
        // new one.
        if (pid_ > 0) kill();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
        // Without the program every try would fail the same way; failure_ keeps the reason.
        if (program_.empty()) return; // nothing to try again
    }
}

Ser2netServer::~Ser2netServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        // waitpid with WNOHANG returns 0 while the child lives and reaps it once it has exited.
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string Ser2netServer::rfc2217Address() const {
    return addressOf("rfc2217", rfc2217Port_);
}

std::string Ser2netServer::tcpAddress() const {
    return addressOf("tcp", tcpPort_);
}

void Ser2netServer::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // Blocks until the child is reaped, so the process is gone when kill() returns.
    waitpid(pid_, nullptr, 0);
    // A pid of -1 makes running() false and later kill() calls and the destructor no-ops.
    pid_ = -1;
}

bool Ser2netServer::start(const std::string& device, int32_t fixedBaud) {
    program_ = ser2netProgram();
    const std::string& program = program_;
    if (program.empty()) {
        failure_ = "ser2net is not installed (scripts/setup installs it)";
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "ser2net.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        failure_ = "no temporary folder for ser2net's configuration";
        return false;
    }
    folder_ = pattern;
    rfc2217Port_ = freeLoopbackPort();
    // The two ports come from separate probes, repeated until they differ.
    do
        tcpPort_ = freeLoopbackPort();
    while (tcpPort_ == rfc2217Port_);
    const std::string config = folder_ + "/ser2net.yaml";
    {
        std::ofstream out(config);
        const std::string options = "  options:\n    chardelay: false\n";
        out << "%YAML 1.1\n---\n"
            << "connection: &rfc2217\n"
            << "  accepter: telnet(rfc2217),tcp(nodelay),127.0.0.1," << rfc2217Port_ << "\n"
            << "  connector: serialdev," << device << ",9600n81,local\n"
            << options << "connection: &raw\n"
            << "  accepter: tcp(nodelay),127.0.0.1," << tcpPort_ << "\n"
            << "  connector: serialdev," << device << "," << fixedBaud << "n81,local\n"
            << options;
    }
    // -n: stay in the foreground; -u: no UUCP lock files of its own.
    const std::string log = folder_ + "/output";
    std::vector<std::string> args = {program, "-n", "-u", "-c", config};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // stdin reads /dev/null; stdout goes to the log file, and stderr is duplicated onto it, so
    // both land in output().
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // posix_spawn returns an error number rather than setting errno.
    const int spawned = posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        pid_ = -1;
        failure_ = "ser2net could not be started";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!listening()) {
        // waitpid returning pid_ means ser2net already exited and has been reaped, so pid_ is
        // cleared.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            failure_ = "ser2net exited at start: " + output();
            return false;
        }
        if (Clock::now() > deadline) {
            // pid_ stays set here, so the constructor kills the process before retrying.
            failure_ = "ser2net did not listen within 5 s: " + output();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Both ports in the LISTEN state (0A) in the kernel's table: asked without
// connecting, so ser2net sees no session before the test's own.
bool Ser2netServer::listening() const {
    // Each line after the header gives a slot, the local address, the remote address and the
    // state, all in hex.
    std::ifstream table("/proc/net/tcp");
    int found = 0;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state != "0A") continue;
        char wanted[2][16];
        std::snprintf(wanted[0], sizeof wanted[0], "0100007F:%04X", rfc2217Port_);
        std::snprintf(wanted[1], sizeof wanted[1], "0100007F:%04X", tcpPort_);
        // Each matching listening line adds one; found reaches 2 only once both ports listen.
        found += local == wanted[0] || local == wanted[1];
    }
    return found == 2;
}

std::string Ser2netServer::output() const {
    std::ifstream in(folder_ + "/output");
    std::stringstream text;
    // The whole log file comes back as one string.
    text << in.rdbuf();
    return text.str();
}

} // namespace testsupport
