// SPDX-License-Identifier: GPL-3.0-or-later
// The setpoint voltage as typed in its masked field: an optional sign or a
// digit, then up to four digits; unfilled places show as blanks.
#pragma once

#include <QString>
#include <optional>

// The threshold the field holds. With a sign, the sign and four digits count
// ("-0150" is -150, "+0150" 150); without one, the first four places
// ("0150 " is 150, "12345" is 1234). Unfilled places at the end do not
// count ("-5   " is -5). Nothing when what is left is not a number.
std::optional<int> setpointVoltage(const QString& shown);
