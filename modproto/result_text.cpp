// SPDX-License-Identifier: LGPL-2.1-or-later
#include "result_text.h"

#include <array>
#include <cstddef>
#include <utility>

#include "include/modproto_ext.h"
#include "result_codes.h"

namespace modproto {

namespace {

constexpr const char* kUnknown = "unknown result";

// The sentences modctl has always printed, so a user reads the same words
// from the library, the command line and the Python package.
constexpr std::pair<int32_t, const char*> kResultTexts[] = {
    {kOk, "success"},
    {kRestartNeeded, "done; restart the module for the change to take effect"},
    {kNotSupported, "not supported by the selected protocol"},
    {kBadPortNumber, "port number not 1 to 4"},
    {kBadBaud, "baud rate not accepted"},
    {kBadDataBits, "data bits not 7 or 8"},
    {kBadParity, "parity not accepted"},
    {kBadStopBits, "stop bits not accepted"},
    {kOpenFailed, "the port does not open (missing, busy or locked by another program)"},
    {kNothingToClose, "no port open to close"},
    {kPortNotOpen, "the port is not open (or was lost)"},
    {kShortWrite, "the line did not take the whole frame"},
    {kNoReply, "the module does not answer"},
    {kEchoFailed, "echo test failed"},
    {kBadChecksum, "the reply's checksum or CRC is wrong"},
    {kBadArgument, "argument out of range for this module; nothing was sent"},
    {kModuleError, "the module refused, or the reply is not this request's answer"},
};

constexpr std::pair<int32_t, const char*> kExtensionTexts[] = {
    {MODPROTO_EXT_OK, "success"},
    {MODPROTO_EXT_BAD_PORT, "port number not 1 to 4; nothing was changed"},
    {MODPROTO_EXT_BAD_VALUE,
     "value not accepted (a text too long, an unknown option or state, a descriptor not "
     "open for writing); nothing was changed"},
    {MODPROTO_EXT_NOT_FOUND, "no such port or option"},
};

// The names the MODBUS application protocol gives its exception codes.
constexpr const char* exceptionName(int code) {
    switch (code) {
    case 1:
        return "illegal function";
    case 2:
        return "illegal data address";
    case 3:
        return "illegal data value";
    case 4:
        return "slave device failure";
    case 5:
        return "acknowledge";
    case 6:
        return "slave device busy";
    case 7:
        return "negative acknowledge";
    case 8:
        return "memory parity error";
    case 10:
        return "gateway path unavailable";
    case 11:
        return "gateway target device failed to respond";
    default:
        return nullptr;
    }
}

// "MODBUS exception N" and ": name" where it has one, for every exception
// code a reply's byte can carry: made when the library is compiled, so a
// text costs nothing when asked for and lives as long as the library.
constexpr std::size_t kExceptionTextMax = 64;
using ExceptionText = std::array<char, kExceptionTextMax>;

constexpr ExceptionText exceptionText(int code) {
    ExceptionText text{};
    std::size_t n = 0;
    const auto put = [&](const char* part) {
        while (*part)
            text[n++] = *part++;
    };
    put("MODBUS exception ");
    char digits[3] = {};
    int count = 0;
    for (int rest = code; count == 0 || rest != 0; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    while (count > 0)
        text[n++] = digits[--count];
    if (const char* name = exceptionName(code)) {
        put(": ");
        put(name);
    }
    return text;
}

constexpr std::array<ExceptionText, 256> kExceptionTexts = [] {
    std::array<ExceptionText, 256> texts{};
    for (int code = 0; code < 256; ++code)
        texts[static_cast<std::size_t>(code)] = exceptionText(code);
    return texts;
}();

template <std::size_t N>
const char* lookUp(const std::pair<int32_t, const char*> (&table)[N], int32_t code) {
    for (const auto& [known, text] : table)
        if (known == code) return text;
    return kUnknown;
}

} // namespace

const char* resultText(int32_t code) {
    if (code >= kModbusException && code < kModbusException + 256)
        return kExceptionTexts[static_cast<std::size_t>(code - kModbusException)].data();
    return lookUp(kResultTexts, code);
}

const char* extensionResultText(int32_t code) {
    return lookUp(kExtensionTexts, code);
}

} // namespace modproto
