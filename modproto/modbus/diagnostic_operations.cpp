// SPDX-License-Identifier: LGPL-2.1-or-later
// Serial-line diagnostics (function 8).
#include "exchange.h"
#include "operation_rules.h"
#include "tmodbus.h"

namespace modproto {

using namespace modbus;

void TMODBUS::MBDiagnosticResult(intptr_t h, uint8_t addr, uint8_t subFunction, int32_t* value,
                                 uint8_t, int32_t* result) {
    // Restart communications may be answered or not, and Force Listen Only
    // is never answered: neither reports a failed or refused reply.
    constexpr uint8_t kRestartCommunications = 1;
    constexpr uint8_t kForceListenOnly = 4;
    Exchange x(*this, h, addr);
    int32_t code = x.request(function::kDiagnostics).word(subFunction).word(0).send();
    if (code != kOk) {
        report(result, code);
        return;
    }
    code = x.receive();
    if (subFunction == kRestartCommunications || subFunction == kForceListenOnly) {
        // The data word of a proper answer, else 0: never bytes of an
        // exception or of a garbled window.
        store(value, code == kOk ? x.wordAt(offset::kDiagnosticData) : 0);
        report(result, kOk);
        return;
    }
    if (code == kOk) store(value, x.wordAt(offset::kDiagnosticData));
    report(result, code);
}

} // namespace modproto
