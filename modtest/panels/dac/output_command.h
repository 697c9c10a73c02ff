// SPDX-License-Identifier: GPL-3.0-or-later
// The output command of the I-702x analog output module: channel 0 set to a
// signed percentage of its ±10 V span, written as the module's raw DCON line.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The output slider: 4096 positions, 2047 is 0 V, each step 10/2048 V.
constexpr int kOutputSliderMin = 0;
constexpr int kOutputSliderMax = 4095;
constexpr int kOutputSliderZero = 2047;
constexpr int kOutputCommandSize = 12;

double outputVolts(int position);
// The volts as the page shows them: the shortest form, up to 15 significant
// digits ("0", "5", "-9.9951171875").
QString voltsText(double volts);
// "#", the address as two hexadecimal digits, "0" (channel 0), the sign of
// the percentage, its whole part as three digits, ".", its hundredths
// (truncated) as two digits, CR: #040+050.00 CR for 5 V at address 04.
QByteArray outputCommand(uint8_t address, double volts);
