// Result codes the library reports, and the one place that writes them.
#pragma once

#include <cstdint>

namespace modproto {

enum ResultCode : int32_t {
    kOk = 0,
    kBadPortNumber = 1,
    kBadBaud = 2,
    kBadDataBits = 3,
    kBadParity = 4,
    kBadStopBits = 5,
    kOpenFailed = 6,
    kNothingToClose = 10,
    kPortNotOpen = 15,
    kShortWrite = 16,
    kNoReply = 17,
    kEchoFailed = 18,
    kBadChecksum = 19,
    kBadArgument = 20,
    kModuleError = 21,
    kModbusException = 40, // + exception code
    kNotSupported = -1,
    kRestartNeeded = -2,
};

// Callers own the result variable; a null pointer is tolerated and ignored.
inline void report(int32_t* result, int32_t code) {
    if (result) *result = code;
}

} // namespace modproto
