// SPDX-License-Identifier: LGPL-2.1-or-later
// What an operator panel with MODBUS firmware offers: function codes, coils,
// inputs, registers, numbered parameters, the identity reply and the two
// display geometries. Addresses are the zero-based protocol addresses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modproto::modbus {

namespace function {
inline constexpr uint8_t kReadCoils = 0x01;
inline constexpr uint8_t kReadDiscreteInputs = 0x02;
inline constexpr uint8_t kReadInputRegisters = 0x04;
inline constexpr uint8_t kWriteSingleCoil = 0x05;
inline constexpr uint8_t kWriteSingleRegister = 0x06;
inline constexpr uint8_t kReadExceptionStatus = 0x07;
inline constexpr uint8_t kDiagnostics = 0x08;
inline constexpr uint8_t kParameter = 0x0D; // the panel's own: numbered parameters
inline constexpr uint8_t kWriteMultipleCoils = 0x0F;
inline constexpr uint8_t kWriteMultipleRegisters = 0x10;
inline constexpr uint8_t kReportSlaveId = 0x11;
// A reply's function code above this marks an exception reply.
inline constexpr uint8_t kExceptionFlag = 0x80;
} // namespace function

namespace coil {
inline constexpr uint16_t kFirstOutput = 0; // outputs 0..7, bit 0 = output 0
inline constexpr uint16_t kOutputCount = 8;
inline constexpr uint16_t kDisplayOn = 8; // 8 display, 9 steady cursor, 10 blinking cursor
inline constexpr uint16_t kDisplayModeCount = 3;
inline constexpr uint16_t kBacklight = 11;
inline constexpr uint16_t kClearDisplay = 12;
inline constexpr uint16_t kUserLed = 13;
inline constexpr uint16_t kKeyClick = 14;
inline constexpr uint16_t kOn = 0xFF00; // single-coil write value for ON
} // namespace coil

namespace input {
inline constexpr uint16_t kFirst = 0; // discrete inputs 0..7
inline constexpr uint16_t kCount = 8;
inline constexpr uint16_t kKeyCount = 80; // input register; 81..88 the key codes
inline constexpr uint16_t kKeyCodeSlots = 8;
} // namespace input

namespace holding {
inline constexpr uint16_t kFirstCell = 0;     // display cells, row * row length + column
inline constexpr uint16_t kFirstPattern = 80; // 80 + 8 * slot + row
inline constexpr uint16_t kBuzzerTone = 0x91;
inline constexpr uint16_t kBrightness = 0x92;
inline constexpr uint16_t kHostOk = 0xFF;
} // namespace holding

// Function 13: a write carries 00 number 00 value, a read FF number.
namespace parameter {
inline constexpr uint8_t kWrite = 0x00;
inline constexpr uint8_t kRead = 0xFF;
inline constexpr uint8_t kAddress = 0;
inline constexpr uint8_t kBaudCode = 1;
inline constexpr uint8_t kCodePage = 2; // 1 selects code page 0, 0 code page 1
inline constexpr uint8_t kPowerUpOutputs = 3;
inline constexpr uint8_t kSafeOutputs = 4;
inline constexpr uint8_t kWatchdogEnabled = 5;
inline constexpr uint8_t kWatchdogTimeout = 6;
inline constexpr uint8_t kName = 0xCD; // carries 20 name bytes instead of 00 value
} // namespace parameter

// Reply offsets (address at 0, function code at 1).
namespace offset {
inline constexpr std::size_t kExceptionCode = 2;
inline constexpr std::size_t kExceptionStatus = 2; // function 7
inline constexpr std::size_t kFirstByteOfData = 3; // functions 1 and 2: first data byte
inline constexpr std::size_t kParameterValue = 5;  // function 13 read
inline constexpr std::size_t kDiagnosticData = 4;  // function 8: word after the sub-function
inline constexpr std::size_t kKeyCount = 4;        // low byte of input register 80
inline constexpr std::size_t kFirstKeyCode = 6;    // low bytes of 81.., every 2 bytes
} // namespace offset

// Identity reply (function 17).
namespace identity {
inline constexpr std::size_t kModuleType = 3; // 1 = MODBUS operator panel
inline constexpr std::size_t kName = 5;
inline constexpr std::size_t kNameSize = 20;
inline constexpr std::size_t kSerial = 25;
inline constexpr std::size_t kSerialSize = 8;
inline constexpr std::size_t kLargeDisplay = 33; // non-zero: 4 x 20
inline constexpr uint8_t kPanelType = 1;
} // namespace identity

struct DisplayGeometry {
    uint8_t highestColumn;
    uint8_t highestRow;
    uint8_t rowLength; // register stride of a row
    uint8_t highestCell;
};
inline constexpr DisplayGeometry kSmallDisplay{15, 1, 16, 31};
inline constexpr DisplayGeometry kLargeDisplay{39, 3, 20, 79};

} // namespace modproto::modbus
