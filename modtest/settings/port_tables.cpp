// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/port_tables.h"

#include <array>

namespace {
// Index 0 is "None", so a port number from 0 to 4 is the index of its name.
constexpr std::array<const char*, 5> kPortNames{"None", "COM1", "COM2", "COM3", "COM4"};
constexpr std::array<int, 9> kBaudRates{300, 600, 1200, 2400, 9600, 19200, 38400, 57600, 115200};
} // namespace

QString portName(int portNumber) {
    if (portNumber < 0 || portNumber >= static_cast<int>(kPortNames.size())) portNumber = 0;
    return QString::fromLatin1(kPortNames[portNumber]);
}

int baudTable(int speedIndex) {
    if (speedIndex < kBaudIndexMin) speedIndex = kBaudIndexMin;
    if (speedIndex > kBaudIndexMax) speedIndex = kBaudIndexMax;
    // The index is 1-based: index 5 reads kBaudRates[4], 9600; index 0 is first raised to 1,
    // giving 300.
    return kBaudRates[speedIndex - 1];
}

int speedIndexOfRateText(const QString& rate) {
    for (int i = kBaudIndexMin; i <= kBaudIndexMax; ++i)
        if (QString::number(baudTable(i)) == rate) return i;
    // Only an exact text match counts: "9600" gives 5, while "09600" or "4800" gives 0, which lies
    // below kBaudIndexMin and is never a valid index.
    return 0;
}

int portNumberOf(int value) {
    return value >= 0 && value < static_cast<int>(kPortNames.size()) ? value : 0;
}

int speedIndexOf(int value) {
    // Clamps to the table: -3 gives 1 (300 bit/s), 12 gives 9 (115200 bit/s), 5 stays 5.
    return value < kBaudIndexMin ? kBaudIndexMin : value > kBaudIndexMax ? kBaudIndexMax : value;
}
