// SPDX-License-Identifier: LGPL-2.1-or-later
#include "device_modes.h"

#include "port_settings.h"

#include <sys/ioctl.h>

#include <cstdlib>
#include <cstring>

namespace modproto {

namespace {

// True when the variable `prefix` followed by the port's digit is `wanted`.
bool variableIs(const char* prefix, uint8_t port, const char* wanted) {
    char name[32];
    const std::size_t length = std::strlen(prefix);
    if (length + 2 > sizeof name) return false;
    std::memcpy(name, prefix, length);
    name[length] = static_cast<char>('0' + port % 10);
    name[length + 1] = '\0';
    const char* value = std::getenv(name);
    return value && std::strcmp(value, wanted) == 0;
}

} // namespace

PortOptions PortOptions::forPort(uint8_t port) {
    PortOptions options{variableIs("MODPROTO_ECHO", port, "1"),
                        variableIs("MODPROTO_RS485", port, "1"),
                        !variableIs("MODPROTO_LATE_GUARD", port, "0")};
    if (const PortSettings* set = portSettings(port)) {
        options.echoSuppression = set->echoSuppression.value_or(options.echoSuppression);
        options.rs485 = set->rs485.value_or(options.rs485);
        options.lateAnswerGuard = set->lateAnswerGuard.value_or(options.lateAnswerGuard);
    }
    return options;
}

bool DeviceModes::enter(int fd, const PortOptions& options) {
    lowLatencyAdded_ = false;
    rs485Changed_ = false;
    enterLowLatency(fd); // only asked for
    if (options.rs485 && !enterRs485(fd)) {
        leave(fd);
        return false;
    }
    return true;
}

bool DeviceModes::enterLowLatency(int fd) {
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0) return false;
    if (serial.flags & ASYNC_LOW_LATENCY) return true;
    serial.flags |= static_cast<int>(ASYNC_LOW_LATENCY);
    lowLatencyAdded_ = ioctl(fd, TIOCSSERIAL, &serial) == 0;
    return lowLatencyAdded_;
}

bool DeviceModes::enterRs485(int fd) {
    serial_rs485 previous{};
    if (ioctl(fd, TIOCGRS485, &previous) != 0) return false;
    // RTS high while sending, low after; the delays as the driver had them.
    serial_rs485 wanted = previous;
    wanted.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    wanted.flags &= ~static_cast<uint32_t>(SER_RS485_RTS_AFTER_SEND);
    if (ioctl(fd, TIOCSRS485, &wanted) != 0) return false;
    previousRs485_ = previous;
    rs485Changed_ = true;
    // A driver may take the request and turn the mode down (one without
    // RS-485 support clears the flags it cannot honour).
    serial_rs485 applied{};
    return ioctl(fd, TIOCGRS485, &applied) == 0 && (applied.flags & SER_RS485_ENABLED);
}

void DeviceModes::leave(int fd) {
    if (rs485Changed_) ioctl(fd, TIOCSRS485, &previousRs485_);
    rs485Changed_ = false;
    if (lowLatencyAdded_) {
        serial_struct serial{};
        if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
            serial.flags &= ~static_cast<int>(ASYNC_LOW_LATENCY);
            ioctl(fd, TIOCSSERIAL, &serial);
        }
    }
    lowLatencyAdded_ = false;
}

} // namespace modproto
