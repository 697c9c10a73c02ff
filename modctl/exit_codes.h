// SPDX-License-Identifier: GPL-3.0-or-later
// What a library result code means, in English, and the exit status it
// gives. The mapping (also in the man page):
//
//   0   success (also "done, restart the module")
//   1   the operation is not available: not supported by the protocol, or
//       an argument the library refused (result -1, 20)
//   2   no reply: the module did not answer within the time-out (17)
//   3   the reply's checksum or CRC is wrong (19)
//   4   the module refused or gave a reply that is not this request's
//       answer, or a MODBUS exception (21, 40 + n)
//   5   the port: it did not open, was lost, took no write, or what came
//       back to the echo test was not the echo (1 to 6, 10, 15, 16, 18)
//   64  usage error: a bad command line, nothing was sent (sysexits EX_USAGE)
//   74  standard output refused a write, such as a pipe whose reader went
//       away (sysexits EX_IOERR)
// A run ended by SIGINT, SIGTERM or SIGHUP closes its line and then ends by
// that signal (a shell shows 128 + its number).
#pragma once

#include <sysexits.h>

#include <cstdint>
#include <string>

namespace modctl {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitUnavailable = 1,
    kExitNoReply = 2,
    kExitBadChecksum = 3,
    kExitModuleError = 4,
    kExitPort = 5,
    kExitUsage = EX_USAGE,
    kExitOutput = EX_IOERR,
};

// The result of a command line modctl refused (no library result exists,
// nothing was sent): the negative of its exit status, out of the library's
// range.
inline constexpr int32_t kResultUsage = -EX_USAGE;

// "the module does not answer", "MODBUS exception 2 (ILLEGAL DATA ADDRESS)".
std::string resultMeaning(int32_t result);
int exitCodeFor(int32_t result);
// Results that count as success.
inline bool succeeded(int32_t result) {
    return result == 0 || result == -2;
}

} // namespace modctl
