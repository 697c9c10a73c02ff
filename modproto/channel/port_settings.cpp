// SPDX-License-Identifier: LGPL-2.1-or-later
#include "port_settings.h"

#include <array>

namespace modproto {

PortSettings* portSettings(uint8_t port) {
    // One set for the process, like the ports themselves.
    static std::array<PortSettings, 4> settings;
    return port >= 1 && port <= settings.size() ? &settings[port - 1u] : nullptr;
}

} // namespace modproto
