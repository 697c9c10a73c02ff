// SPDX-License-Identifier: LGPL-2.1-or-later
// The termios speed constant of each rate of the list (baud_rates.h), kept
// once for the library's local device and the tests that play the far end
// of a line.
#pragma once

#include <termios.h>

#include <cstdint>

namespace modproto {

// B300 .. B115200 for the ten rates; B0 (hang up) for any other value.
constexpr speed_t termiosSpeed(int32_t baud) {
    switch (baud) {
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

} // namespace modproto
