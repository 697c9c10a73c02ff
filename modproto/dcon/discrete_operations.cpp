// SPDX-License-Identifier: LGPL-2.1-or-later
// QLEX-DIO discrete I/O modules: outputs, inputs and which lines are which.
#include "operation_rules.h"
#include "reply.h"
#include "reply_check.h"
#include "request.h"
#include "tascii.h"

namespace modproto {

using dcon::DconReply;
using dcon::DconRequest;

namespace {
constexpr std::size_t kLineBytes = 4;
constexpr uint8_t kLastByteMask = 0x07; // the fourth byte carries three lines
} // namespace

void TASCII::DIOSetDO(intptr_t h, uint8_t addr, uint8_t* out4, uint8_t crc, int32_t* r) {
    if (refuseMissingInput(out4, r)) return;
    out4[3] &= kLastByteMask; // in the caller's array too
    DconRequest request('@', addr);
    for (std::size_t i = 0; i < kLineBytes; ++i)
        request.hex(out4[i], 2);
    // ">" alone; "!" (the host watchdog has expired) leaves the outputs as
    // they were, so it is no success.
    command(h, request, crc, r, kOk, ">");
}

void TASCII::DIOReadDI(intptr_t h, uint8_t addr, uint8_t* in4, uint8_t crc, int32_t* r) {
    DconRequest request('@', addr);
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply, "vxxxxxxxx");
    if (code == kOk && in4)
        for (std::size_t i = 0; i < kLineBytes; ++i)
            in4[i] = reply.field(1 + 2 * i);
    report(r, code);
}

void TASCII::DIORetDIDOCfg(intptr_t h, uint8_t addr, uint8_t* cfg4, uint8_t crc, int32_t* r) {
    DconRequest request('$', addr);
    request.text("DC");
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply);
    if (code != kOk) return report(r, code);
    // !AA then four two-digit configuration bytes.
    if (dcon::hasForm(reply, "!aaxxxxxxxx", addr)) {
        if (cfg4)
            for (std::size_t i = 0; i < kLineBytes; ++i)
                cfg4[i] = reply.field(3 + 2 * i);
        return report(r, kOk);
    }
    // Only the module's own answer without the configuration - its refusal,
    // or ">" - leads to probing the lines: anything else is not its answer,
    // and must not get its outputs switched off.
    if (!dcon::hasForm(reply, dcon::kRefused, addr) && !dcon::hasForm(reply, ">", addr))
        return report(r, unusableReply(h));

    // A module without the configuration command: its lines are read with
    // every output switched off, then the outputs are put back; each step is
    // a complete operation and the first failure is the result.
    uint8_t saved[kLineBytes] = {};
    int32_t step = kOk;
    DIOReadDI(h, addr, saved, crc, &step);
    if (step != kOk) return report(r, step);
    uint8_t allOff[kLineBytes] = {};
    DIOSetDO(h, addr, allOff, crc, &step);
    int32_t probe = step;
    if (probe == kOk) DIOReadDI(h, addr, cfg4, crc, &probe);
    // The outputs are restored even when a step after switching them off
    // failed: a failed probe must not leave the module's outputs off.
    DIOSetDO(h, addr, saved, crc, &step);
    report(r, probe != kOk ? probe : step);
}

} // namespace modproto
