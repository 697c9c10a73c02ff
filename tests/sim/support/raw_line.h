// SPDX-License-Identifier: GPL-3.0-or-later
// RawLine: a program's end of a simulated bus, without the protocol library:
// the slave device opened raw, 8N1 at a chosen rate, bytes in and out.
#pragma once

#include <string>

namespace simtest {

class RawLine {
public:
    RawLine(const std::string& device, int baud);
    ~RawLine();
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    void setBaud(int baud);
    void send(const std::string& bytes);
    // Waits up to `waitMs` for a first byte, then gathers until the line has
    // been quiet for 10 ms.
    std::string receive(int waitMs = 40);
    std::string ask(const std::string& request, int waitMs = 40) {
        send(request);
        return receive(waitMs);
    }

private:
    int fd_ = -1;
};

// Test-side frame helpers, written apart from the simulator's own.
std::string dconLine(const std::string& body);        // body + CR
std::string dconChecked(const std::string& body);     // body + checksum + CR
std::string rtu(const std::string& frameWithoutCrc);  // appends CRC-16/MODBUS
std::string bytes(std::initializer_list<int> values); // binary frame literal
std::string hex(const std::string& bytes);            // "01 11 C0 2C", for messages

} // namespace simtest
