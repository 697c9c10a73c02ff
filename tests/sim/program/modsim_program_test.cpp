// SPDX-License-Identifier: GPL-3.0-or-later
// The modsim program: device path first, modules served, console commands on
// standard input, --link, --show, and a clean stop on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raw_line.h"

using namespace simtest;

namespace {

// modsim running as a child with its standard input and output piped.
class Program {
public:
    // fork splits the process; the child wires the pipe ends to its standard input and output and
    // runs the program. The parent keeps the write end of the child's input and the read end of
    // its output.
    explicit Program(std::vector<std::string> args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // Closing the write end in the child lets its standard input reach end of file once
            // the parent closes input_.
            close(in[1]);
            close(out[0]);
            // The pointers refer to strings in the child's copy of `args`, which stays alive until
            // execv replaces the process.
            std::vector<char*> argv{const_cast<char*>(MODSIM_PROGRAM)};
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(MODSIM_PROGRAM, argv.data());
            // This line is reached only if execv fails. _exit leaves without running the copied
            // test process's destructors or exit handlers.
            _exit(127);
        }
        close(in[0]);
        // If the parent kept out[1] open, reads on output_ would never see end of file after the
        // child exits.
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    // A child not already reaped by stop() is killed and waited for, so no zombie is left behind.
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(input_);
        // After closeOutput() output_ is -1 and must not be closed again.
        if (output_ >= 0) close(output_);
    }
    void type(const std::string& line) {
        const std::string text = line + "\n";
        // On a short write, ASSERT_EQ returns from type() only; the test goes on with the failure
        // recorded.
        ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Output until `marker` has appeared (or 2 s without it).
    std::string readUntil(const std::string& marker) {
        // The loop makes at most 200 polls of 10 ms, about 2 s. It skips reading entirely when an
        // earlier read already buffered the marker, and a read of 0 means the child closed its
        // output.
        for (int i = 0; i < 200 && text_.find(marker) == std::string::npos; ++i) {
            pollfd p{output_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            char buffer[1024];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) break;
            text_.append(buffer, static_cast<std::size_t>(n));
        }
        std::string all;
        const auto at = text_.find(marker);
        // Without the marker, everything gathered is returned and the buffer is emptied.
        if (at == std::string::npos) return std::exchange(text_, {});
        all = text_.substr(0, at + marker.size());
        // Text after the marker is kept for the next call. With "a\nb\n" buffered and marker "\n",
        // the call returns "a\n" and keeps "b\n".
        text_.erase(0, at + marker.size());
        return all;
    }
    void closeOutput() {
        close(output_);
        output_ = -1;
    }
    int stop(int signal) {
        // Signal 0 delivers nothing, so stop(0) only waits for a program that ends by itself, as
        // after "quit" or bad arguments.
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        // The result is the exit code, or 128 plus the signal number if the child was killed. A
        // SIGKILL therefore gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool exited_ = false;
    std::string text_;
};

} // namespace

TEST(ModsimProgram, ServesTheModulesNamedOnTheCommandLine) {
    Program modsim({"hmi@1", "adc@2", "dio@3", "dac@0", "keys@5", "hmi@7:19200,modbus"});
    // The program's first output line is the slave device path.
    const std::string device = modsim.readUntil("\n");
    ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
    EXPECT_NE(
        modsim.readUntil("5: hmi@7:19200,modbus \"OPXDISP\"\n").find("0: hmi@1:9600 \"OPXDISP\""),
        std::string::npos);
    // The trailing newline is stripped before the path is opened.
    RawLine line(device.substr(0, device.size() - 1), 9600);
    for (const auto& [request, reply] :
         std::vector<std::pair<std::string, std::string>>{{"$01M", "!01OPXDISP"},
                                                          {"$02M", "!02QLEX-ADC"},
                                                          {"$03M", "!03QLEX-DIO"},
                                                          {"$00M", "!007024"},
                                                          {"$05M", "!05OPXKEYS"}})
        EXPECT_EQ(line.ask(dconLine(request)), dconLine(reply));
    // The modbus module was declared at 19200, so the line changes rate before talking to address
    // 7.
    line.setBaud(19200);
    // Only the length of the 0x11 reply is checked, not its contents.
    EXPECT_EQ(line.ask(rtu(bytes({7, 0x11}))).size(), 36u);
    // SIGTERM must lead to a normal exit with status 0.
    EXPECT_EQ(modsim.stop(SIGTERM), 0);
}

TEST(ModsimProgram, LocalEchoRepeatsTheRequestAheadOfTheReply) {
    for (const char* option : {"--local-echo", "--echo"}) {
        Program modsim({option, "--wire-time", "hmi@1"});
        const std::string device = modsim.readUntil("\n");
        ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
        RawLine line(device.substr(0, device.size() - 1), 9600);
        // A longer first-byte wait of 100 ms is given. The reply must hold the request itself,
        // then the module's answer.
        EXPECT_EQ(line.ask(dconLine("$01M"), 100), dconLine("$01M") + dconLine("!01OPXDISP"))
            << option;
        EXPECT_EQ(modsim.stop(SIGTERM), 0);
    }
}

TEST(ModsimProgram, ConsoleShowsStateAndInjectsInput) {
    Program modsim({"hmi@1", "dio@3"});
    const std::string device = modsim.readUntil("\n");
    // Waiting for the second listed module consumes the start-up listing before console commands
    // are typed.
    modsim.readUntil("1: dio@3");
    RawLine line(device.substr(0, device.size() - 1), 9600);
    EXPECT_EQ(line.ask(dconLine("$01T100\xCF\xF0\xE8\xE2\xE5\xF2")), "!01\r"); // Windows-1251
    modsim.type("key 0 7 12");
    modsim.type("inputs 0 A5");
    modsim.type("input 1 16 0");
    modsim.type("show 0");
    // The report of module 0 ends with its injected keys, so this marker waits for the whole "show
    // 0" output.
    const std::string shown = modsim.readUntil("keys [7 12]");
    EXPECT_NE(shown.find("|Привет"), std::string::npos) << shown; // shown as UTF-8
    EXPECT_NE(shown.find("inputs A5"), std::string::npos) << shown;
    // The expected replies read back the key and input state injected through the console above.
    EXPECT_EQ(line.ask(dconLine("$01K")), "!012070C\r");
    EXPECT_EQ(line.ask(dconLine("@03")), ">FFFFFE07\r");
    // Key 31 is refused, and the error line is what is waited for.
    modsim.type("key 0 31");
    EXPECT_NE(modsim.readUntil("error: key numbers").find("error"), std::string::npos);
    modsim.type("restart 9");
    EXPECT_NE(modsim.readUntil("error: no module 9").find("error"), std::string::npos);
    // "quit" ends the program by itself, so stop(0) only collects its status.
    modsim.type("quit");
    EXPECT_EQ(modsim.stop(0), 0);
}

TEST(ModsimProgram, RefusesAnOverlongConsoleLineAndGoesOn) {
    Program modsim({"hmi@1"});
    modsim.readUntil("0: hmi@1");
    // 1 << 20 is 1048576 bytes, far above the 4096-byte bound; type() adds the single newline at
    // its end.
    modsim.type(std::string(1 << 20, 'x')); // a megabyte without a newline until its end
    EXPECT_NE(modsim.readUntil("bytes, skipped\n").find("error: line longer than 4096 bytes"),
              std::string::npos);
    // The next line must be parsed normally once the overlong one has been skipped.
    modsim.type("list");
    EXPECT_NE(modsim.readUntil("\"OPXDISP\"\n").find("0: hmi@1:9600"), std::string::npos);
    modsim.type("quit");
    EXPECT_EQ(modsim.stop(0), 0);
}

TEST(ModsimProgram, LinksTheDeviceAndShowsDisplayChanges) {
    // The process id in the link path keeps concurrent test runs apart.
    const std::string link = "/tmp/modsim-test-link-" + std::to_string(getpid());
    Program modsim({"--link", link, "--show", "hmi@1"});
    const std::string device = modsim.readUntil("\n");
    modsim.readUntil("0: hmi@1");
    char target[256] = {};
    // readlink writes no terminator. The zeroed array and the size minus one leave one in place.
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target) + "\n", device);
    // The line is opened through the link, not the device path.
    RawLine line(link, 9600);
    EXPECT_EQ(line.ask(dconLine("$01T000Hello")), "!01\r");
    // With --show, a text change on the panel is printed and names the module.
    EXPECT_NE(modsim.readUntil("|Hello").find("module 0"), std::string::npos);
    // SIGINT must also end with status 0.
    EXPECT_EQ(modsim.stop(SIGINT), 0);
    struct stat st {};
    // lstat fails once the link has been removed.
    EXPECT_NE(lstat(link.c_str(), &st), 0); // removed on the way out
}

TEST(ModsimProgram, KeepsServingWhenItsOutputIsClosed) {
    Program modsim({"--show", "hmi@1"});
    const std::string device = modsim.readUntil("\n");
    // With no reader left, writes to the output pipe raise SIGPIPE or fail with EPIPE; the program
    // must go on answering the bus regardless.
    modsim.closeOutput();
    RawLine line(device.substr(0, device.size() - 1), 9600);
    EXPECT_EQ(line.ask(dconLine("$01T000Hello")), "!01\r"); // --show writes into the closed pipe
    EXPECT_EQ(line.ask(dconLine("$01M")), "!01OPXDISP\r");
    EXPECT_EQ(modsim.stop(SIGTERM), 0);
}

// A module given a new address and rate is listed and found by what is in
// force: the old settings until its restart, the new ones after.
TEST(ModsimProgram, ListShowsTheSettingsInForceAndModulesGoByAddress) {
    Program modsim({"hmi@1", "keys@5"});
    const std::string device = modsim.readUntil("\n");
    modsim.readUntil("1: keys@5:9600 \"OPXKEYS\"\n");
    RawLine line(device.substr(0, device.size() - 1), 9600);
    EXPECT_EQ(line.ask(dconLine("%05210Z0700")), "!21\r"); // 0x21 at 19200, at the restart
    modsim.type("list");
    // Before the restart, the list shows the old address and rate with the pending settings after
    // them.
    EXPECT_NE(modsim.readUntil("checksum off)\n")
                  .find("1: keys@5:9600 \"OPXKEYS\" (after restart: address 33 (0x21) baud 19200"),
              std::string::npos);
    // "@5" picks the module by its address in force, which is still 5 before the restart.
    modsim.type("restart @5");
    modsim.type("list");
    EXPECT_NE(modsim.readUntil("1: keys@33:19200 \"OPXKEYS\"\n").find("0: hmi@1:9600"),
              std::string::npos);
    // The new address can be given in decimal or hex.
    for (const char* address : {"@33", "@0x21"}) {
        modsim.type(std::string("show ") + address);
        EXPECT_NE(modsim.readUntil("\nkeys [")
                      .find("keys@33:19200  name \"OPXKEYS\"  address 33 (0x21) baud 19200"),
                  std::string::npos)
            << address;
    }
    // After the restart, the old address no longer finds the module.
    modsim.type("show @5");
    EXPECT_NE(modsim.readUntil("address 5\n").find("error: no module at address 5"),
              std::string::npos);
    modsim.type("quit");
    EXPECT_EQ(modsim.stop(0), 0);
}

TEST(ModsimProgram, ExitStatusesFollowSysexitsAndVersionIsThePackages) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"hmi@1", "lamp@2"},
                                                 {"--no-such-option", "hmi@1"},
                                                 {},
                                                 {"--reply-pause", "x", "hmi@1"}}) {
        Program modsim(args);
        // Status 64 is the sysexits usage error, covering an unknown kind, an unknown option, no
        // modules at all and a bad option value. stop(0) only waits, since the program exits by
        // itself.
        EXPECT_EQ(modsim.stop(0), 64) << (args.empty() ? "no modules" : args.front());
    }
    Program unmade({"--link", "/nonexistent-folder/bus", "hmi@1"});
    // Status 71 is the sysexits operating-system error, given when the link cannot be created.
    EXPECT_EQ(unmade.stop(0), 71);

    Program version({"--version"});
    // The version line is the program name followed by the package version the test was built
    // with.
    EXPECT_EQ(version.readUntil("\n"), "modsim " MODSIM_PACKAGE_VERSION "\n");
    EXPECT_EQ(version.stop(0), 0);
}
