// SPDX-License-Identifier: GPL-3.0-or-later
#include "modsearch/library_line.h"

#include <modproto_ext.h>

namespace modsearch {

LibraryLine::~LibraryLine() {
    if (handle_ != 0) close();
}

// The option is read at the open; the port's own setting is put back at
// once, so the program's later opens keep it.
int32_t LibraryLine::open(int32_t baud, int windowMs) {
    const auto port = static_cast<uint8_t>(port_);
    const int32_t guard = modproto_port_option(port, MODPROTO_OPTION_LATE_ANSWER_GUARD);
    modproto_set_port_option(port, MODPROTO_OPTION_LATE_ANSWER_GUARD, 0);
    int32_t result = -1;
    handle_ = OpenPort(port, baud, 8, 0, 1, windowMs, &result);
    if (guard >= 0) modproto_set_port_option(port, MODPROTO_OPTION_LATE_ANSWER_GUARD, guard);
    if (result != MODPROTO_OK) handle_ = 0;
    return result;
}

int32_t LibraryLine::close() {
    int32_t result = -1;
    ClosePort(handle_, &result);
    handle_ = 0;
    return result;
}

int32_t LibraryLine::readName(uint8_t address, uint8_t checksum, char* name) {
    int32_t result = -1;
    ReadModuleName(handle_, address, name, checksum, &result);
    return result;
}

// PRead is raw: it drops nothing and listens for its whole window (the
// port's read time-out), so reads one after another hear the line without a
// gap. They go on past the duration while bytes keep coming, so the line is
// quiet when the listen ends.
int32_t LibraryLine::listen(std::chrono::milliseconds duration, bool& heard) {
    heard = false;
    const auto end = Clock::now() + duration;
    for (;;) {
        uint8_t buffer[MODPROTO_READ_MAX];
        int32_t length = 0;
        int32_t result = -1;
        PRead(handle_, buffer, &length, 0, &result);
        if (result == MODPROTO_PORT_NOT_OPEN) return result;
        // MODBUS reports bytes that do not end in a CRC as 19, with the bytes.
        if (length > 0)
            heard = true;
        else if (Clock::now() >= end)
            break;
    }
    return heard ? MODPROTO_OK : MODPROTO_NO_REPLY;
}

} // namespace modsearch
