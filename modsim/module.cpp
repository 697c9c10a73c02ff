// SPDX-License-Identifier: GPL-3.0-or-later
#include "module.h"

#include "analog_signal.h"

namespace modsim {

namespace {

// Hmi and Keys share one code. The return after the switch covers a value outside the enumerators.
std::string typeCodeOf(Kind kind) {
    switch (kind) {
    case Kind::Hmi:
    case Kind::Keys:
        return "0Z";
    case Kind::Adc:
        return "00";
    case Kind::Dio:
        return "40";
    case Kind::Dac:
        return "33"; // +-10 V span
    }
    return "00";
}

} // namespace

// The stored settings start equal to the active ones, so parameter writes take hold only when
// restart copies stored into active.
Module::Module(const ModuleArgs& args, Clock::time_point now) : started_(now), lastHostOk_(now) {
    s_.args = args;
    s_.active = {args.address, args.baud, args.checksum};
    s_.stored = s_.active;
    s_.typeCode = typeCodeOf(args.kind);
    s_.name = std::string(factoryName(args.kind));
    s_.firmware = args.modbus ? "M2.10" : "A2.10";
    // Two kind letters plus 1000 + address (1000 to 1255) already make eight characters; for
    // example, hmi at address 5 gives SNhm1005. The resize keeps the length at eight in any case.
    s_.serial =
        "SN" + std::string(kindName(args.kind)).substr(0, 2) + std::to_string(1000 + args.address);
    s_.serial.resize(8, '0');
    if (args.kind == Kind::Hmi) {
        s_.rows = args.smallDisplay ? 2 : 4;
        s_.columns = args.smallDisplay ? 16 : 20;
    }
    s_.lcd.assign(static_cast<std::size_t>(s_.rows * s_.columns), ' ');
    if (args.kind == Kind::Dio) {
        // Ports A and B drive outputs, C and D read inputs; inputs idle high
        // (the lines are active-low).
        s_.inputConfig = 0x07FF0000;
        // All input lines start high, masked to the kind's line count.
        s_.inputs = lineMask();
        s_.outputs = s_.powerUpOutputs = s_.safeOutputs = 0x0000FFFF;
    }
}

int Module::lineCount() const {
    switch (s_.args.kind) {
    case Kind::Hmi:
        return 8;
    case Kind::Dio:
        return 27;
    default:
        return 0;
    }
}

uint32_t Module::lineMask() const {
    const int n = lineCount();
    // Guards the shift, which would be undefined for 32 bits: 27 lines give 0x07FFFFFF, 8 give
    // 0xFF and 0 give 0.
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

std::size_t Module::keyCapacity() const {
    return s_.extendedKeyBuffer ? kExtendedKeyBuffer : kNormalKeyBuffer;
}

bool Module::pressKey(uint8_t keyNumber) {
    // Only keys 1 to 30 are accepted. When the buffer is full the key is counted as dropped and
    // not stored.
    if (keyNumber < 1 || keyNumber > 30) return false;
    if (s_.keys.size() >= keyCapacity()) {
        ++s_.droppedKeys;
        return false;
    }
    s_.keys.push_back(keyNumber);
    return true;
}

void Module::setAnalog(int channel, std::optional<int16_t> value) {
    if (channel < 0 || channel >= kAnalogChannels) return;
    // A value pins the channel, and passing nothing returns it to the generated signal.
    s_.analogFixed[static_cast<std::size_t>(channel)] = value.has_value();
    s_.analogFixedValue[static_cast<std::size_t>(channel)] = value.value_or(0);
}

int16_t Module::analogValue(int channel, Clock::time_point now) const {
    if (channel < 0 || channel >= kAnalogChannels) return 0;
    const auto c = static_cast<std::size_t>(channel);
    if (s_.analogFixed[c]) return s_.analogFixedValue[c];
    // The generated signal depends on the seconds elapsed since the last start or restart.
    return analogSignal(channel, std::chrono::duration<double>(now - started_).count());
}

bool Module::writeOutputs(uint32_t bits) {
    if (s_.watchdogExpired) return false;
    // Bits beyond the kind's lines are dropped.
    s_.outputs = bits & lineMask();
    return true;
}

void Module::clearDisplay() {
    std::fill(s_.lcd.begin(), s_.lcd.end(), ' ');
    s_.cursorRow = s_.cursorColumn = 0;
}

void Module::tick(Clock::time_point now) {
    // Does nothing while the watchdog is disabled, while the timeout is zero, or once it has
    // already expired.
    if (!s_.watchdogEnabled || s_.watchdogTimeout == 0 || s_.watchdogExpired) return;
    // The timeout counts in 100 ms steps: a timeout of 5 expires when more than 500 ms pass
    // without a host OK.
    if (now - lastHostOk_ > std::chrono::milliseconds(100 * s_.watchdogTimeout)) {
        // The host fell silent: outputs go to their safe values and stay
        // there until the status is cleared.
        s_.watchdogExpired = true;
        s_.outputs = s_.safeOutputs & lineMask();
    }
}

void Module::restart(Clock::time_point now) {
    s_.active = s_.stored;
    if (s_.args.modbus) {
        s_.watchdogEnabled = s_.storedWatchdogEnabled;
        s_.watchdogTimeout = s_.storedWatchdogTimeout;
    }
    // A time-out survives the power cycle (the module keeps it until the host
    // clears it), so the outputs come up safe in that case.
    s_.outputs = (s_.watchdogExpired ? s_.safeOutputs : s_.powerUpOutputs) & lineMask();
    clearDisplay();
    s_.displayMode = s_.savedDisplayMode;
    s_.keys.clear();
    s_.buzzerTone = 0;
    s_.sampleNew = false;
    s_.listenOnly = false;
    s_.counters = {};
    ++s_.restarts;
    started_ = now;
    // The watchdog counts again from the restart, but an expired state is kept.
    lastHostOk_ = now;
    // Runs last, so each kind sees the common state already reset.
    onRestart();
}

} // namespace modsim
