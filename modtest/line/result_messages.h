// SPDX-License-Identifier: GPL-3.0-or-later
// The Russian text of every result code a panel can receive.
#pragma once

#include <QString>
#include <optional>

// Code 50: the program's own code for a failed protocol switch.
constexpr int kProtocolSwitchFailed = 50;

// The status-bar message of a known code; nothing for an unknown one.
std::optional<QString> resultMessage(int code);

// Shown in a box, without time stamp, for a code the table does not hold.
QString unknownResultMessage();

// Shown in a box when the open line's device hung up or vanished (an
// unplugged adapter) and the library closed the port; `portName` is "COM1"...
QString portLostMessage(const QString& portName);
