// SPDX-License-Identifier: GPL-3.0-or-later
// The library's COM1 on a device (a simulated bus), opened through the C
// interface for the lifetime of the object. The per-port variables
// (MODPROTO_ECHO1 and the like) are read at the open, so set them first.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "modproto.h"

namespace bench {

// The read time-out the program opens its port with by default.
inline constexpr int kProgramWindowMs = 100;

class LibraryPort {
public:
    LibraryPort(const std::string& device, int protocol, int32_t baud,
                int windowMs = kProgramWindowMs) {
        setenv("MODPROTO_COM1", device.c_str(), 1);
        ProtocolSwitch(protocol);
        ProtocolInit();
        int32_t r = -1;
        handle_ = OpenPort(1, baud, 8, 0, 1, windowMs, &r);
        if (r != 0) {
            std::fprintf(stderr, "benchmark: the library did not open %s (%d)\n", device.c_str(),
                         r);
            std::exit(2);
        }
    }
    ~LibraryPort() {
        int32_t r;
        ClosePort(handle_, &r);
        ProtocolDone();
    }
    LibraryPort(const LibraryPort&) = delete;
    LibraryPort& operator=(const LibraryPort&) = delete;
    modproto_handle handle() const { return handle_; }

private:
    modproto_handle handle_ = 0;
};

} // namespace bench
