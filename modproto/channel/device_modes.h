// SPDX-License-Identifier: LGPL-2.1-or-later
// Per-port options the exported calls have no room for, and the driver modes
// a local serial device is put in while it is open.
//
// The options come, like the device mapping (MODPROTO_COMn), from what a
// program set through the extension interface (port_settings.h), else from
// environment variables, looked at at every OpenPort, so a program or a test
// may change them between opens:
//
//   MODPROTO_ECHOn=1    the line echoes every request (a 2-wire RS-485
//                       converter): each module operation reads the echo back
//                       before its reply (local_echo.h)
//   MODPROTO_RS485n=1   the kernel's RS-485 mode: the UART raises RTS while
//                       it sends and drops it afterwards, to switch a
//                       transceiver's driver
//
// Any other value, or none, leaves these options off. One option is on
// unless turned off:
//
//   MODPROTO_LATE_GUARDn=0  no late-answer guard: after an exchange that got
//                       no sound answer, the next request goes out as soon
//                       as the line is quiet (serial_channel.h)
#pragma once

#include <linux/serial.h>

#include <cstdint>

namespace modproto {

struct PortOptions {
    bool echoSuppression = false;
    bool rs485 = false;
    bool lateAnswerGuard = true;

    // The options of port 1..4 as set now (the extension interface, else
    // the environment).
    static PortOptions forPort(uint8_t port);
};

// The modes entered at open and left again at close:
//  - low latency (ASYNC_LOW_LATENCY through TIOCGSERIAL/TIOCSSERIAL): USB
//    adapters then pass received bytes on at once instead of holding them
//    for their latency timer (16 ms on FTDI chips). Asked for, never
//    required: a driver that has no such mode (a pseudo-terminal, many
//    adapters) leaves the line as it was;
//  - RS-485 direction control (TIOCSRS485), when the port's options ask for
//    it. Required: a driver that refuses it fails the open.
// Whatever was changed is set back at close, so the device is left as found.
class DeviceModes {
public:
    // Enters the modes on the open device `fd`. False when a required mode
    // was refused; the modes entered until then have been left again.
    bool enter(int fd, const PortOptions& options);
    // Sets back what enter() changed; call before the device is closed.
    void leave(int fd);

private:
    bool enterLowLatency(int fd);
    bool enterRs485(int fd);

    bool lowLatencyAdded_ = false;
    bool rs485Changed_ = false;
    serial_rs485 previousRs485_{};
};

} // namespace modproto
