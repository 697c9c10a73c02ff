// The bus monitor's reading of a MODBUS RTU frame: the module, the function
// by its name, the register or coil address and quantity (or the value, the
// reply's byte count, the diagnostic sub-function), an exception by its name,
// and whether the frame ends in its right CRC.
#pragma once

#include "frame_summary.h"

#include <QByteArray>

FrameSummary DescribeModbusFrame(const QByteArray& bytes, FrameDirection direction);

// The standard name of an exception code ("ILLEGAL DATA ADDRESS"), or "".
QString ModbusExceptionName(int code);
