// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of a MODBUS RTU frame: the module, the function by its name,
// the register or coil address and quantity (or the value, the reply's byte
// count, the diagnostic sub-function), an exception by its name, and whether
// the frame ends in its right CRC.
#pragma once

#include "frame_summary.h"
#include "frame_vocabulary.h"

#include <string_view>

namespace tracedecode {

FrameSummary describeModbusFrame(std::string_view bytes, FrameDirection direction,
                                 const FrameVocabulary& words);

// The standard name of an exception code ("ILLEGAL DATA ADDRESS"), or "".
std::string_view modbusExceptionName(int code);

} // namespace tracedecode
