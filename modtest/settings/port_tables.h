// SPDX-License-Identifier: GPL-3.0-or-later
// The port names and the baud-rate table the port controls index.
#pragma once

#include <QString>

// Port number 0..4 -> "None", "COM1".."COM4"; a number outside the table shows "None".
QString portName(int portNumber);

constexpr int kBaudIndexMin = 1;
constexpr int kBaudIndexMax = 9;
// Speed index 1..9 -> 300, 600, 1200, 2400, 9600, 19200, 38400, 57600, 115200 bit/s.
// 4800 bit/s is not offered. An index outside 1..9 (a hand-edited settings file)
// gives the nearest end of the table, the rate the speed up-down can show.
int baudTable(int speedIndex);
// The speed index whose rate's decimal text is `rate`, or 0 when none is.
int speedIndexOfRateText(const QString& rate);

// A port number read from the settings file: 0..4 as it stands, any other
// number (a hand-edited file) counts as no port, 0.
int portNumberOf(int value);
// A speed index read from the settings file: outside 1..9 it takes the
// nearest end of the table, the rate the speed arrows can show.
int speedIndexOf(int value);
