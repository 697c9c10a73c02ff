// SPDX-License-Identifier: GPL-3.0-or-later
// Two operations the exchange tests run, each giving its result and what it
// decoded as text: a DCON-style name read and a MODBUS-style input read, of
// module 1.
#pragma once

#include <cstring>
#include <string>

#include "modproto.h"
#include "pty_peer.h"

namespace exchangetest {

struct Outcome {
    int32_t result = -100;
    std::string decoded;
};

inline Outcome readName(modproto_handle h, uint8_t crc = 0) {
    char name[MODPROTO_TEXT_MAX] = {};
    Outcome o;
    ReadModuleName(h, 1, name, crc, &o.result);
    o.decoded = std::string(name, strnlen(name, MODPROTO_NAME_SIZE));
    return o;
}

inline Outcome readInputs(modproto_handle h) {
    uint8_t bits = 0xEE;
    Outcome o;
    HMIReadDI(h, 1, &bits, 0, &o.result);
    o.decoded = testsupport::hex(testsupport::Bytes(1, static_cast<char>(bits)));
    return o;
}

} // namespace exchangetest
