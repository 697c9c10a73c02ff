// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated module: its state, the behaviour every kind shares (restart,
// host watchdog, injected inputs) and the request entry point each protocol
// implements. Not thread-safe by itself: the bus serialises all access.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modsim/module_state.h"

namespace modsim {

using Clock = std::chrono::steady_clock;

class Module {
public:
    Module(const ModuleArgs& args, Clock::time_point now);
    virtual ~Module() = default;

    bool speaksModbus() const { return s_.args.modbus; }
    int32_t baud() const { return s_.active.baud; }
    const ModuleState& state() const { return s_; }

    // One request heard on the line at the module's rate (DCON: a line
    // without its CR; MODBUS: one frame with its CRC). Returns the reply
    // bytes, or nothing to stay silent.
    virtual std::optional<std::string> hear(std::string_view request, Clock::time_point now) = 0;

    // Time passing: the host watchdog, and whatever the kind drives itself.
    virtual void tick(Clock::time_point now);
    void restart(Clock::time_point now);

    // Injection.
    bool pressKey(uint8_t keyNumber);
    void setInputs(uint32_t levels) { s_.inputs = levels & lineMask(); }
    void setAnalog(int channel, std::optional<int16_t> value);
    int16_t analogValue(int channel, Clock::time_point now) const;

protected:
    // Number of discrete lines (outputs and inputs) of the kind.
    int lineCount() const;
    uint32_t lineMask() const;
    std::size_t keyCapacity() const;
    // The host said it is alive (a host-OK broadcast).
    void hostAlive(Clock::time_point now) {
        lastHostOk_ = now;
        ++s_.hostAliveHeard;
    }
    // Outputs change only while the watchdog has not expired; false when the
    // write was ignored for that reason.
    bool writeOutputs(uint32_t bits);
    void startWatchdog(Clock::time_point now) { lastHostOk_ = now; }
    void clearDisplay();
    // Kind-specific part of a restart (after the common one).
    virtual void onRestart() {}

    ModuleState s_;
    Clock::time_point started_;
    Clock::time_point lastHostOk_;
};

std::unique_ptr<Module> makeModule(const ModuleArgs& args, Clock::time_point now);

} // namespace modsim
