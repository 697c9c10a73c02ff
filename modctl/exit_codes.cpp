// SPDX-License-Identifier: GPL-3.0-or-later
#include "exit_codes.h"

#include <modproto.h>
#include <tracedecode/modbus_frame_text.h>

namespace modctl {

// The text comes from the switch for the named library codes and kResultUsage, then from the band
// of MODBUS exception codes, and otherwise is "unknown result".
std::string resultMeaning(int32_t result) {
    switch (result) {
    case MODPROTO_OK:
        return "success";
    case MODPROTO_RESTART_NEEDED:
        return "done; restart the module for the change to take effect";
    case MODPROTO_NOT_SUPPORTED:
        return "not supported by the selected protocol";
    case MODPROTO_BAD_PORT_NUMBER:
        return "port number not 1 to 4";
    case MODPROTO_BAD_BAUD:
        return "baud rate not accepted";
    case MODPROTO_BAD_DATA_BITS:
        return "data bits not 7 or 8";
    case MODPROTO_BAD_PARITY:
        return "parity not accepted";
    case MODPROTO_BAD_STOP_BITS:
        return "stop bits not accepted";
    case MODPROTO_OPEN_FAILED:
        return "the port does not open (missing, busy or locked by another program)";
    case MODPROTO_NOTHING_TO_CLOSE:
        return "no port open to close";
    case MODPROTO_PORT_NOT_OPEN:
        return "the port is not open (or was lost)";
    case MODPROTO_SHORT_WRITE:
        return "the line did not take the whole frame";
    case MODPROTO_NO_REPLY:
        return "the module does not answer";
    case MODPROTO_ECHO_FAILED:
        return "echo test failed";
    case MODPROTO_BAD_CHECKSUM:
        return "the reply's checksum or CRC is wrong";
    case MODPROTO_BAD_ARGUMENT:
        return "argument out of range for this module; nothing was sent";
    case MODPROTO_MODULE_ERROR:
        return "the module refused, or the reply is not this request's answer";
    case kResultUsage:
        return "usage error: the command line was refused; nothing was sent";
    default:
        break;
    }
    // A MODBUS exception arrives as MODPROTO_MODBUS_EXCEPTION plus its code, 1 to 255, and the
    // base itself lies outside the band. For MODPROTO_MODBUS_EXCEPTION + 2 the code is 2, and the
    // text gains the exception's name when tracedecode has one.
    if (result > MODPROTO_MODBUS_EXCEPTION && result <= MODPROTO_MODBUS_EXCEPTION + 255) {
        const int code = result - MODPROTO_MODBUS_EXCEPTION;
        std::string text = "MODBUS exception " + std::to_string(code);
        if (const auto name = tracedecode::modbusExceptionName(code); !name.empty())
            text += " (" + std::string(name) + ")";
        return text;
    }
    return "unknown result";
}

int exitCodeFor(int32_t result) {
    // Checked before the switch, so any result succeeded() accepts, 0 or -2, exits 0, including
    // the restart-needed result.
    if (succeeded(result)) return kExitSuccess;
    switch (result) {
    case kResultUsage:
        return kExitUsage;
    case MODPROTO_NO_REPLY:
        return kExitNoReply;
    case MODPROTO_BAD_CHECKSUM:
        return kExitBadChecksum;
    case MODPROTO_MODULE_ERROR:
        return kExitModuleError;
    case MODPROTO_BAD_PORT_NUMBER:
    case MODPROTO_BAD_BAUD:
    case MODPROTO_BAD_DATA_BITS:
    case MODPROTO_BAD_PARITY:
    case MODPROTO_BAD_STOP_BITS:
    case MODPROTO_OPEN_FAILED:
    case MODPROTO_NOTHING_TO_CLOSE:
    case MODPROTO_PORT_NOT_OPEN:
    case MODPROTO_SHORT_WRITE:
    case MODPROTO_ECHO_FAILED:
        return kExitPort;
    default:
        break;
    }
    // Unlike resultMeaning, every result above the exception base counts here, with no upper bound
    // of 255.
    if (result > MODPROTO_MODBUS_EXCEPTION) return kExitModuleError;
    // Whatever is left, such as MODPROTO_NOT_SUPPORTED, MODPROTO_BAD_ARGUMENT or a code not
    // listed, exits 1.
    return kExitUnavailable;
}

} // namespace modctl
