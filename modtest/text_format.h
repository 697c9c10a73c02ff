// SPDX-License-Identifier: GPL-3.0-or-later
// Small formatting rules shared by every panel.
#pragma once

#include <QString>
#include <QTime>

// `digits` (1 to 4) upper-case hexadecimal digits of `value`, zero-padded; any
// other digit count gives the empty text. hexText(1, 2) == "01".
QString hexText(int value, int digits);

// '0'..'9' -> 0..9, 'A'..'F' -> 10..15 (upper case only), anything else 255.
int hexDigitValue(QChar c);

// The status-bar time stamp: hours, minutes, seconds and milliseconds without
// leading zeros, joined by ':', then " > ". 09:05:07.042 gives "9:5:7:42 > ".
QString timeStampText(const QTime& time);
