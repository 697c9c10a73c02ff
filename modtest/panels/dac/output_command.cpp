// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_command.h"

#include "text_format.h"

#include <cmath>

double outputVolts(int position) {
    return (position - kOutputSliderZero) * 0.0048828125;
}

QString voltsText(double volts) {
    return QString::number(volts, 'g', 15);
}

QByteArray outputCommand(uint8_t address, double volts) {
    const double percent = volts * 10.0;
    const double whole = std::trunc(percent);
    // Every slider position is an exact binary fraction, so the truncation
    // takes exactly the digits the value has.
    const int hundredths = static_cast<int>(std::trunc(std::fabs(percent - whole) * 100.0));
    QByteArray command = "#" + hexText(address, 2).toLatin1() + "0";
    command += percent >= 0 ? '+' : '-';
    command += QByteArray::number(static_cast<int>(std::fabs(whole))).rightJustified(3, '0');
    command += '.';
    command += QByteArray::number(hundredths).rightJustified(2, '0');
    command += '\r';
    return command;
}
