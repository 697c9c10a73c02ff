// What the program adds to "Ошибка при открытии порта": which device or
// address the port stands for and why it did not open, found after the failure.
#pragma once

#include <QString>

// The reason for `target` (a device path or a network address); the empty
// text when no cause is found.
QString OpenFailureReason(const QString& target, bool rs485);

// "COM1 (/dev/ttyUSB0): <reason>" for port `port` (1..4) as the library
// opens it now; without the reason when none is found; empty for a number
// that is no port.
QString OpenFailureDetail(int port);
