// SPDX-License-Identifier: GPL-3.0-or-later
// MODBUS RTU firmware of the operator panel: coils, discrete inputs, input
// and holding registers, numbered parameters (function 13), identity
// (function 17) and the serial-line diagnostics with their counters and
// listen-only mode.
#pragma once

#include "module.h"

namespace modsim {

class ModbusPanel : public Module {
public:
    using Module::Module;
    std::optional<std::string> hear(std::string_view frame, Clock::time_point now) override;

private:
    // The reply PDU, or an exception code.
    struct Outcome {
        std::string pdu;
        uint8_t exception = 0;
        bool silent = false;
    };
    Outcome execute(std::string_view pdu, Clock::time_point now);
    Outcome readBits(std::string_view pdu, bool coils);
    Outcome readRegisters(std::string_view pdu, bool input);
    Outcome writeCoils(std::string_view pdu);
    Outcome writeRegisters(std::string_view pdu, Clock::time_point now);
    Outcome readExceptionStatus(Clock::time_point now);
    Outcome diagnostics(std::string_view pdu);
    Outcome parameter(std::string_view pdu);
    Outcome identity() const;

    bool coil(int n) const;
    void setCoil(int n, bool on);
    std::optional<uint16_t> holding(int reg) const;
    // 0 when the register takes the value (and, with `apply`, now holds it),
    // else the exception code.
    uint8_t setHolding(int reg, uint16_t value, Clock::time_point now, bool apply);
    uint16_t inputRegister(int reg) const;
};

} // namespace modsim
