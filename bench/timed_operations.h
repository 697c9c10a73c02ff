// SPDX-License-Identifier: GPL-3.0-or-later
// The module operations the exchange benchmarks time, each returning whether
// its exchange succeeded, so a table can count failed rounds.
#pragma once

#include <cstdint>

#include "modproto.h"

namespace bench {

inline bool ReadName(modproto_handle h, uint8_t address) {
    char name[MODPROTO_TEXT_MAX] = {};
    int32_t r = -1;
    ReadModuleName(h, address, name, 0, &r);
    return r == 0;
}

// All 16 channels of the analog input module at address 2.
inline bool ReadAnalog16(modproto_handle h) {
    int16_t values[MODPROTO_ANALOG_MAX];
    uint8_t count = 0;
    int32_t r = -1;
    TADCReadAnalog(h, 2, values, 0, 15, &count, 0, &r);
    return r == 0 && count == 16;
}

// What `modctl info` asks of a module: name, firmware, serial number and
// configuration (the firmware read is not supported under MODBUS).
inline bool ReadIdentity(modproto_handle h, uint8_t address) {
    char text[MODPROTO_TEXT_MAX] = {};
    int32_t name = -1, firmware = -1, serial = -1, config = -1;
    ReadModuleName(h, address, text, 0, &name);
    ReadModuleFirmVer(h, address, text, 0, &firmware);
    ReadModuleSerialNum(h, address, text, 0, &serial);
    uint8_t configured = 0, checksum = 0;
    char type1 = 0, type2 = 0;
    int32_t baud = 0;
    ReadConfig(h, address, &configured, &type1, &type2, &baud, &checksum, 0, &config);
    return name == 0 && (firmware == 0 || firmware == -1) && serial == 0 && config == 0;
}

inline bool ReadInputs(modproto_handle h, uint8_t address) {
    uint8_t bits = 0;
    int32_t r = -1;
    HMIReadDI(h, address, &bits, 0, &r);
    return r == 0;
}

} // namespace bench
