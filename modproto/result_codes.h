// SPDX-License-Identifier: LGPL-2.1-or-later
// Result codes the library reports, and the one place that writes them. The
// values are the public header's: these are only their names inside the
// library.
#pragma once

#include <cstdint>

#include "modproto.h"

namespace modproto {

enum ResultCode : int32_t {
    kOk = MODPROTO_OK,
    kBadPortNumber = MODPROTO_BAD_PORT_NUMBER,
    kBadBaud = MODPROTO_BAD_BAUD,
    kBadDataBits = MODPROTO_BAD_DATA_BITS,
    kBadParity = MODPROTO_BAD_PARITY,
    kBadStopBits = MODPROTO_BAD_STOP_BITS,
    kOpenFailed = MODPROTO_OPEN_FAILED,
    kNothingToClose = MODPROTO_NOTHING_TO_CLOSE,
    kPortNotOpen = MODPROTO_PORT_NOT_OPEN,
    kShortWrite = MODPROTO_SHORT_WRITE,
    kNoReply = MODPROTO_NO_REPLY,
    kEchoFailed = MODPROTO_ECHO_FAILED,
    kBadChecksum = MODPROTO_BAD_CHECKSUM,
    kBadArgument = MODPROTO_BAD_ARGUMENT,
    kModuleError = MODPROTO_MODULE_ERROR,
    kModbusException = MODPROTO_MODBUS_EXCEPTION, // + exception code
    kNotSupported = MODPROTO_NOT_SUPPORTED,
    kRestartNeeded = MODPROTO_RESTART_NEEDED,
};

// Callers own the result variable; a null pointer is tolerated and ignored.
inline void report(int32_t* result, int32_t code) {
    if (result) *result = code;
}

} // namespace modproto
