// SPDX-License-Identifier: LGPL-2.1-or-later
// What a program set for a port through the extension interface
// (modproto_ext.h): its line and its options. A value set here wins over the
// port's environment variable; one forgotten leaves the variable to decide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace modproto {

struct PortSettings {
    std::optional<std::string> line;
    std::optional<bool> echoSuppression;
    std::optional<bool> rs485;
    std::optional<bool> lateAnswerGuard;
};

// The settings of port 1..4; nullptr for any other number.
PortSettings* portSettings(uint8_t port);

} // namespace modproto
