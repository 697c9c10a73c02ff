// SPDX-License-Identifier: LGPL-2.1-or-later
// TLocalDevice: a serial device node of this machine (/dev/ttyUSB0, a
// pseudo-terminal) as a port's transport: taken for exclusive use (the UUCP
// lock file, TIOCEXCL and a non-blocking flock), set raw with the port's line
// settings and no flow control, both queues flushed at open.
#pragma once

#include <string>

#include "device_modes.h"
#include "line_lock.h"
#include "line_transport.h"
#include "open_failure.h"

namespace modproto {

class TLocalDevice final : public LineTransport {
public:
    TLocalDevice() = default;
    ~TLocalDevice() = default; // an open device stays open, like the port record
    TLocalDevice(const TLocalDevice&) = delete;
    TLocalDevice& operator=(const TLocalDevice&) = delete;

    // Opens and sets up the device at `path` and enters the driver modes
    // `options` ask for; the descriptor, or -1 when the device is missing, in
    // use, not a terminal, or refused a required mode (`why` says which).
    int open(const std::string& path, const LineSettings& settings, const PortOptions& options,
             OpenFailure& why);
    void release() override;

    int descriptor() const override { return fd_; }
    Step receive(uint8_t* buffer, std::size_t capacity) override;
    Step send(const uint8_t* data, std::size_t length) override;
    bool sending() const override { return false; } // write() hands bytes to the driver
    // Until the driver's output queue is empty (a pseudo-terminal's always
    // is: its bytes reach the far end at once).
    void drain(SteadyClock::time_point deadline) override;
    bool dropInput() override;

private:
    void applyLineSettings(const LineSettings& settings) const;

    int fd_ = -1;
    TLineLock lock_;
    DeviceModes modes_; // low latency, RS-485: entered at open, left at release
};

} // namespace modproto
