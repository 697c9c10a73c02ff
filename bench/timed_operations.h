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

inline bool ReadInputs(modproto_handle h, uint8_t address) {
    uint8_t bits = 0;
    int32_t r = -1;
    HMIReadDI(h, address, &bits, 0, &r);
    return r == 0;
}

} // namespace bench
