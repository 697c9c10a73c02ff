// SPDX-License-Identifier: LGPL-2.1-or-later
#include "open_failure.h"

#include <sys/stat.h>

#include <cstring>

namespace modproto {

// Keeps one failure record for the whole process, built on first use and handed out by reference,
// so every step of an open writes into the same record. Each attempt first calls start, which
// wipes the last outcome but keeps the port and line tried. The failing step then sets the kind
// and its facts, and text turns them into one English sentence chosen by kind.
OpenFailure& lastOpenFailure() {
    static OpenFailure failure;
    return failure;
}

// Assigning a fresh record puts kind back to Succeeded and clears error, detail and the other
// facts.
void OpenFailure::start(int32_t portNumber, std::string tried) {
    *this = OpenFailure();
    port = portNumber;
    line = std::move(tried);
}

namespace {

const char* fileTypeName(uint32_t type) {
    switch (type) {
    case S_IFREG:
        return "a regular file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a named pipe";
    case S_IFSOCK:
        return "a socket";
    case S_IFBLK:
        return "a block device";
    // Any other type lands here, including 0 when fstat failed and a character device that is no
    // terminal.
    default:
        return "not a terminal device";
    }
}

} // namespace

std::string OpenFailure::text() const {
    // An error of 0 gives empty text rather than the system's wording for no error.
    const std::string errorText = error ? std::strerror(error) : "";
    switch (kind) {
    case Succeeded:
        return {};
    case BadArgument:
        return "an argument of the open is out of range";
    case Missing:
        return line + " does not exist (adapter not plugged in, or a wrong name)";
    case Permission:
        return "no permission to read and write " + line;
    case Locked:
        return line + " is locked by another program (PID " + std::to_string(lockPid) + ")";
    case Busy:
        return line + " is held for exclusive use by another program";
    case NotSerial:
        return line + " is " + fileTypeName(fileType) + ", not a serial port";
    case Rs485Refused:
        return "the driver of " + line + " has no RS-485 mode";
    case DeviceError:
        return line + ": " + errorText;
    case BadAddress:
        return line + " is not an address: rfc2217://HOST:PORT or tcp://HOST:PORT expected";
    case NameNotFound:
        return "the host name of " + line + " was not found";
    case Refused:
        return "the host refused the connection to " + line + ": no server listens there";
    case Unreachable:
        return "the host of " + line + " cannot be reached over the network";
    case TimedOut:
        return detail.empty() ? "no connection to " + line + " within the open's bound"
                              : line + ": " + detail;
    case ServerRefused:
        return line + ": " + detail;
    case NetworkError:
        // The server's own wording, when kept, wins over the errno text.
        return line + ": " + (detail.empty() ? errorText : detail);
    }
    // Reached only for a kind outside the listed values.
    return {};
}

} // namespace modproto
