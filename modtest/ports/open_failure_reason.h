// SPDX-License-Identifier: GPL-3.0-or-later
// What the program adds to "Ошибка при открытии порта": which device or
// address the port stands for and why it did not open, as the library saw it
// at the step that failed (modproto_last_open_failure).
#pragma once

#include <QString>

struct modproto_open_failure;

// The reason in Russian, as it continues the open-failure message; the empty
// text when the record says the open succeeded.
QString openFailureReason(const modproto_open_failure& failure);

// "COM1 (/dev/ttyUSB0): <reason>" for a failed open; empty for a record that
// says the open succeeded.
QString openFailureDetail(const modproto_open_failure& failure);
