// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a simulated module holds, as a plain value: Bus::state() hands
// out copies, so a test reads it without racing the bus thread.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "modsim/module_args.h"

namespace modsim {

// Address, rate and checksum setting: the ones in force, and the stored ones
// that a restart puts in force.
struct LineSettings {
    uint8_t address = 1;
    int32_t baud = 9600;
    bool checksum = false;
    bool operator==(const LineSettings&) const = default;
};

// One user character of the LCD: the character code it stands for and its
// eight dot rows (low five bits, bit 4 leftmost).
struct CharPattern {
    uint8_t code = 0;
    std::array<uint8_t, 8> rows{};
    bool operator==(const CharPattern&) const = default;
};

// One setpoint of an analog module's intelligent mode.
struct Setpoint {
    bool defined = false;
    uint8_t channel = 0;
    int16_t threshold = 0;
    uint8_t mode = 0; // 1 above, 2 below, 3 both ways (output follows)
    uint8_t port = 0; // 0 = A, 1 = B
    uint8_t bit = 0;
    bool action = false; // the output level set when the setpoint trips
    bool enabled = false;
    bool operator==(const Setpoint&) const = default;
};

// MODBUS serial-line diagnostic counters.
struct ModbusCounters {
    uint16_t busMessages = 0;
    uint16_t busCommErrors = 0;
    uint16_t exceptions = 0;
    uint16_t slaveMessages = 0;
    uint16_t noResponses = 0;
};

inline constexpr int kAnalogChannels = 16;
inline constexpr int kSetpoints = 16;
inline constexpr int kDacChannels = 4;
inline constexpr std::size_t kNormalKeyBuffer = 8;
inline constexpr std::size_t kExtendedKeyBuffer = 15;

struct ModuleState {
    ModuleArgs args; // as the module was created
    LineSettings active;
    LineSettings stored;
    std::string typeCode; // the two type characters of the configuration read
    std::string name;
    std::string firmware;
    std::string serial;

    // Operator panel: display
    int rows = 0;
    int columns = 0;
    std::string lcd; // rows * columns character codes, row after row
    int cursorRow = 0;
    int cursorColumn = 0;
    std::array<CharPattern, 8> patterns{};
    int codePage = 0;
    uint8_t displayMode = 0x4; // bit 0 blinking cursor, bit 1 steady cursor, bit 2 display on
    uint8_t savedDisplayMode = 0x4;
    bool backlightOn = true;
    uint8_t backlightLevel = 15;
    bool backlightSmooth = false;
    bool userLed = false;
    uint16_t buzzerTone = 0;
    bool keyBeep = false;
    std::deque<uint8_t> keys; // key numbers 1 to 30, oldest first
    bool extendedKeyBuffer = false;
    unsigned droppedKeys = 0; // presses lost to a full buffer

    // Discrete lines: bit n is line n
    uint32_t outputs = 0;
    uint32_t inputs = 0;
    uint32_t powerUpOutputs = 0;
    uint32_t safeOutputs = 0;
    uint32_t inputConfig = 0; // discrete module: set bit = the line is an input
    bool sampleNew = false;
    uint32_t sampledInputs = 0;

    // Host watchdog (time-out in tenths of a second)
    bool watchdogEnabled = false;
    uint8_t watchdogTimeout = 0;
    bool watchdogExpired = false;
    bool storedWatchdogEnabled = false; // MODBUS panel: applied at restart
    uint8_t storedWatchdogTimeout = 0;

    // Analog input module
    std::array<int16_t, kAnalogChannels> analog{}; // values last reported
    std::array<bool, kAnalogChannels> analogFixed{};
    std::array<int16_t, kAnalogChannels> analogFixedValue{};
    std::array<Setpoint, kSetpoints> setpoints{};
    uint8_t intellect = 0;               // $AAIE flags
    std::array<uint8_t, 2> adcOutputs{}; // ports A and B driven by the setpoints

    // Analog output module
    std::string lastDacCommand;                    // the last output request, without CR
    std::array<int32_t, kDacChannels> dacOutput{}; // hundredths of a percent of the span

    // MODBUS panel
    bool listenOnly = false;
    ModbusCounters counters;

    unsigned restarts = 0;
    unsigned requestsAnswered = 0;
    unsigned hostAliveHeard = 0; // host-alive broadcasts heard at the module's rate
};

} // namespace modsim
