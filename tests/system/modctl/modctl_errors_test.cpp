// SPDX-License-Identifier: GPL-3.0-or-later
// modctl's exit status and messages when things go wrong: a module that
// does not answer, a reply with a wrong checksum, a refusal, an operation the
// protocol lacks, a port that does not open or fails its echo test, and
// bad arguments - which are refused before anything reaches the line.
#include "pty_peer.h"
#include "scoped_lock_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>

using modctltest::runModctl;
using modctltest::ToolRun;
using testsupport::dcon;

namespace {

struct FailureRow {
    const char* what;
    std::vector<std::string> args;
    std::optional<std::string> reply; // what the far end answers, if anything
    int exitCode;
    std::vector<std::string> told; // parts of the message on standard error
    bool sends;                    // whether a request reaches the line
};

} // namespace

TEST(ModctlErrors, ExitStatusAndMessageForEachKindOfFailure) {
    const std::vector<FailureRow> rows = {
        {"silent module", {"status"}, std::nullopt, 2, {"status", "does not answer", "17"}, true},
        {"wrong checksum",
         {"--checksum", "info"},
         dcon("!01OPXDISP00"),
         3,
         {"info", "checksum or CRC is wrong", "19"},
         true},
        {"refusal", {"info"}, dcon("?01"), 4, {"info", "refused", "21"}, true},
        {"operation the protocol lacks",
         {"--protocol", "modbus", "dio", "read"},
         std::nullopt,
         1,
         {"not supported by the selected protocol"},
         false},
        {"address out of range",
         {"--address", "300", "info"},
         std::nullopt,
         64,
         {"--address", "'300'", "0 to 255"},
         false},
        {"hexadecimal address out of range",
         {"--address", "0x100", "info"},
         std::nullopt,
         64,
         {"--address", "0 to 255"},
         false},
        {"column out of range",
         {"lcd", "write", "40", "0", "x"},
         std::nullopt,
         64,
         {"COLUMN", "0 to 39"},
         false},
        {"name too long",
         {"set-name", "ABCDEFGHIJKLMNOPQRSTU"},
         std::nullopt,
         64,
         {"NAME", "at most 20"},
         false},
        {"name outside Windows-1251",
         {"set-name", "名前"},
         std::nullopt,
         64,
         {"NAME", "Windows-1251"},
         false},
        {"rate the library lacks", {"--baud", "1234", "info"}, std::nullopt, 64, {"--baud"}, false},
        {"unknown protocol",
         {"--protocol", "rtu", "info"},
         std::nullopt,
         64,
         {"--protocol", "'rtu'", "dcon", "modbus"},
         false},
        {"unknown command", {"explode"}, std::nullopt, 64, {"'explode'"}, false},
    };
    testsupport::ScopedLockFolder locks;
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::PtyPeer peer;
        if (row.reply) peer.answerNextRequest(*row.reply);
        std::vector<std::string> args{"--port", peer.slavePath(), "--timeout", "50"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const ToolRun run = runModctl(args);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        for (const std::string& part : row.told)
            EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        EXPECT_EQ(!peer.receive(0).empty(), row.sends);
    }
}

TEST(ModctlErrors, APortThatDoesNotOpenAndAFailedEchoArePortFailures) {
    testsupport::ScopedLockFolder locks;
    const ToolRun missing = runModctl({"--port", "/dev/no-such-adapter", "info"});
    EXPECT_EQ(missing.exitCode, 5);
    EXPECT_NE(missing.err.find("/dev/no-such-adapter"), std::string::npos) << missing.err;
    // The library's reason, not a guess covering every cause.
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;
    const std::string plainFile = ::testing::TempDir() + "modctl-plain-file";
    std::FILE* file = std::fopen(plainFile.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const ToolRun regularFile = runModctl({"--port", plainFile, "info"});
    std::remove(plainFile.c_str());
    EXPECT_EQ(regularFile.exitCode, 5);
    EXPECT_NE(regularFile.err.find("a regular file, not a serial port"), std::string::npos)
        << regularFile.err;

    testsupport::PtyPeer garbledLine; // something answers, but not the echo
    garbledLine.answerNextRequest("X");
    const ToolRun echo = runModctl({"--port", garbledLine.slavePath(), "--timeout", "20", "echo"});
    EXPECT_EQ(echo.exitCode, 5);
    EXPECT_NE(echo.err.find("echo"), std::string::npos) << echo.err;

    // A line that does not echo at all is silent: 2, as modctl(1) says.
    testsupport::PtyPeer silentLine;
    const ToolRun silent = runModctl({"--port", silentLine.slavePath(), "--timeout", "20", "echo"});
    EXPECT_EQ(silent.exitCode, 2);
    EXPECT_NE(silent.err.find("result 17"), std::string::npos) << silent.err;
}
