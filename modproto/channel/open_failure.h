// SPDX-License-Identifier: LGPL-2.1-or-later
// OpenFailure: why the last OpenPort failed, as the library saw it at the
// step that failed (the program used to guess afterwards, and could guess
// differently). One record for the process: one thread calls the library at
// a time. The extension interface (modproto_ext.h) hands it out.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace modproto {

struct OpenFailure {
    // The values of enum modproto_open_failure_kind.
    enum Kind : int32_t {
        Succeeded = 0,
        BadArgument = 1,
        Missing = 2,
        Permission = 3,
        Locked = 4,
        Busy = 5,
        NotSerial = 6,
        Rs485Refused = 7,
        DeviceError = 8,
        BadAddress = 9,
        NameNotFound = 10,
        Refused = 11,
        Unreachable = 12,
        TimedOut = 13,
        ServerRefused = 14,
        NetworkError = 15,
    };
    Kind kind = Succeeded;
    int32_t port = 0;
    int error = 0;
    pid_t lockPid = 0;
    uint32_t groupId = 0;
    uint32_t fileType = 0;
    std::string line;   // the device path or network address tried
    std::string detail; // the server's part, in English

    // Forgets everything but the port and the line about to be tried.
    void start(int32_t port, std::string line);
    // The whole reason as one English sentence.
    std::string text() const;
};

OpenFailure& lastOpenFailure();

} // namespace modproto
