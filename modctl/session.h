// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the tool: the global options, the line they describe (opened
// when a command first needs it, closed at the end) and the result output.
#pragma once

#include "output.h"

#include <modproto.h>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modctl {

struct GlobalOptions {
    std::string port = "COM1"; // COM1..COM4 or a device path
    int32_t baud = 9600;
    int protocol = 1; // 1 DCON, 2 MODBUS RTU (the library's numbers)
    uint8_t address = 1;
    uint8_t checksum = 0;
    int32_t timeoutMs = 100;
    bool json = false;
};

// The rates the library opens a port at, lowest first, as it lists them.
const std::vector<int32_t>& baudRates();

void addGlobalOptions(CLI::App& app, GlobalOptions& options);

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    GlobalOptions options;
    Output output{options.json};

    // The line opened at the global options' rate; nullopt (and the exit
    // status set, the failure told as the outcome of the command begun on
    // `output`) when it does not open.
    std::optional<modproto_handle> line() { return openAt(options.baud); }
    // Closes whatever is open and opens the line at another rate.
    std::optional<modproto_handle> openAt(int32_t baud);
    void close();
    // Selects the protocol and prepares its port record (once).
    void selectProtocol();

    // The port number the library knows the line by (1..4), once mapped.
    int portNumber() const { return portNumber_; }

    uint8_t address() const { return options.address; }
    uint8_t checksum() const { return options.checksum; }
    bool modbus() const { return options.protocol == 2; }

    // The exit status of the run: the first failure's, else 0.
    int exitCode = 0;
    void fail(int code) {
        if (exitCode == 0) exitCode = code;
    }
    // Ends the run: closes the line and releases the library's port record,
    // tells of output that could not be written (74), and ends by the signal
    // that stopped the run, if one did. Returns the exit status.
    int finish();

private:
    // COM1..COM4 as they are; a device path goes into MODPROTO_COMn of a free
    // n (or of the n that already names it). False when no n is free.
    bool mapPort();

    bool protocolReady_ = false;
    int portNumber_ = 0;
    modproto_handle handle_ = 0;
    int32_t openBaud_ = 0;
};

} // namespace modctl
