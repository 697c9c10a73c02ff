// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include <modproto_ext.h>

#include "arguments.h"
#include "exit_codes.h"
#include "termination.h"

#include <cstdlib>
#include <iostream>

namespace modctl {

// Registers the global options directly into `options`, so their values are in place before any
// subcommand callback reads them.
void addGlobalOptions(CLI::App& app, GlobalOptions& options) {
    app.add_option("--port", options.port,
                   "COM1..COM4 (the device in MODPROTO_COMn, else /dev/ttyS{n-1}) or a device "
                   "path such as /dev/ttyUSB0")
        ->capture_default_str();
    app.add_option("--baud", options.baud, "Baud rate")
        ->check(CLI::IsMember(baudRates()))
        ->capture_default_str();
    // Only the exact lower-case words dcon and modbus are accepted; anything else is a validation
    // error.
    app.add_option_function<std::string>(
           "--protocol",
           [&options](const std::string& name) {
               if (name != "dcon" && name != "modbus")
                   throw CLI::ValidationError("--protocol",
                                              "'" + name + "' is neither dcon nor modbus");
               // Stores the library's protocol number: dcon gives 1 and modbus gives 2, which is
               // what modbus() tests for.
               options.protocol = name == "dcon" ? 1 : 2;
           },
           "DCON or MODBUS RTU (default dcon)")
        ->type_name("dcon|modbus");
    addNumber(app, "--address", options.address, 0, 255,
              "Module address, decimal or 0x hexadecimal (default 1)");
    app.add_flag("--checksum", options.checksum,
                 "DCON requests carry a checksum and replies must (MODBUS always uses its CRC)");
    addNumber(app, "--timeout", options.timeoutMs, 2, 1000,
              "Read time-out in ms: each exchange's listening window (default 100)");
    app.add_flag("--json", options.json,
                 "One JSON object per outcome on standard output (see modctl(1))");
}

// Built once, on the first call. The library is asked twice: first with no buffer, to get the
// count, then to fill a vector of that size.
const std::vector<int32_t>& baudRates() {
    static const std::vector<int32_t> rates = [] {
        std::vector<int32_t> list(modproto_baud_rates(nullptr, 0));
        modproto_baud_rates(list.data(), list.size());
        return list;
    }();
    return rates;
}

Session::Session() = default;

// Does the same release as finish(), for a session that ends without it. After finish(), close()
// returns at once and protocolReady_ is false.
Session::~Session() {
    close();
    if (protocolReady_) ProtocolDone();
}

// The line is closed and the port record released before endBySignal(), because that call may
// raise the signal and never return. Failed output replaces any earlier exit status with
// kExitOutput.
int Session::finish() {
    close();
    if (protocolReady_) ProtocolDone();
    protocolReady_ = false;
    if (outputFailed()) {
        std::cerr << "modctl: standard output refused a write (a closed pipe?); stopped\n";
        exitCode = kExitOutput;
    }
    endBySignal();
    return exitCode;
}

bool Session::mapPort() {
    const std::string& port = options.port;
    // COM1 to COM4 map to their digit and never touch the environment.
    if (port.size() == 4 && port.starts_with("COM") && port[3] >= '1' && port[3] <= '4') {
        portNumber_ = port[3] - '0';
        return true;
    }
    int freeNumber = 0;
    // Reuses a MODPROTO_COMn that already names this path, or else takes the first unset one. For
    // example, with COM1 and COM2 naming other devices, /dev/ttyUSB0 is written to MODPROTO_COM3
    // and mapped to 3.
    for (int n = 1; n <= 4; ++n) {
        const std::string variable = "MODPROTO_COM" + std::to_string(n);
        const char* value = std::getenv(variable.c_str());
        if (value && port == value) {
            portNumber_ = n;
            return true;
        }
        if (!value && freeNumber == 0) freeNumber = n;
    }
    if (freeNumber == 0) return false;
    setenv(("MODPROTO_COM" + std::to_string(freeNumber)).c_str(), port.c_str(), 1);
    portNumber_ = freeNumber;
    return true;
}

std::optional<modproto_handle> Session::openAt(int32_t baud) {
    // An open handle is reused only at the same rate; any other rate closes the line and reopens
    // it. The port mapping is done once and kept across reopens.
    if (handle_ != 0 && openBaud_ == baud) return handle_;
    close();
    if (portNumber_ == 0 && !mapPort()) {
        fail(output.portFailure(options.port, MODPROTO_BAD_PORT_NUMBER,
                                "MODPROTO_COM1 to MODPROTO_COM4 are all set, none is free for "
                                "this device"));
        return std::nullopt;
    }
    selectProtocol();
    int32_t result = -1;
    const modproto_handle handle =
        OpenPort(static_cast<uint8_t>(portNumber_), baud, 8, 0, 1, options.timeoutMs, &result);
    if (result != 0 || handle == 0) {
        // Why the open failed, as the library saw it: missing, permission,
        // locked by whom...
        modproto_open_failure why{};
        // The library's text is used only when it recorded a failure and the result is the generic
        // open failure; otherwise the reason is left empty.
        const bool known = modproto_last_open_failure(&why) != MODPROTO_OPEN_SUCCEEDED &&
                           result == MODPROTO_OPEN_FAILED;
        const std::string reason = known ? std::string(why.text) : std::string();
        fail(output.portFailure(options.port, result, reason));
        return std::nullopt;
    }
    handle_ = handle;
    openBaud_ = baud;
    return handle_;
}

void Session::selectProtocol() {
    if (protocolReady_) return;
    ProtocolSwitch(options.protocol);
    ProtocolInit();
    protocolReady_ = true;
}

void Session::close() {
    // ClosePort's result is ignored. Zeroing openBaud_ along with the handle makes the next openAt
    // open the line again.
    if (handle_ == 0) return;
    int32_t result = -1;
    ClosePort(handle_, &result);
    handle_ = 0;
    openBaud_ = 0;
}

} // namespace modctl
