// SPDX-License-Identifier: GPL-3.0-or-later
#include "state_report.h"

#include "dcon_text.h"

#include <cp1251.h>
#include <sstream>

namespace modsim {

namespace {
std::string onOff(bool on) {
    return on ? "on" : "off";
}
std::string hex(uint32_t value, int digits) {
    return hexField(value, digits);
}
// A display row for a terminal: control codes (the user character slots
// among them) show as '.'.
std::string displayRowText(std::string row) {
    // The swap happens before the conversion, so user-character slots and other bytes below 0x20
    // print as '.' and never reach the terminal raw.
    for (char& c : row)
        if (static_cast<unsigned char>(c) < 0x20) c = '.';
    return cp1251::toUtf8(row);
}
// "33 (0x21)": as the command line takes it, and as DCON frames carry it.
std::string addressText(uint8_t address) {
    return std::to_string(address) + " (0x" + hex(address, 2) + ")";
}
// The module's name for a terminal: up to its first zero byte (a name set
// over the line is padded with them), in UTF-8.
std::string nameText(const ModuleState& s) {
    // When the name has no zero byte, find returns npos and substr(0, npos) keeps the whole name.
    return cp1251::toUtf8(s.name.substr(0, s.name.find('\0')));
}
} // namespace

ModuleArgs currentArgs(const ModuleState& s) {
    // Keeps the kind and options the module was created with and swaps in only the three line
    // settings now in force.
    ModuleArgs args = s.args;
    args.address = s.active.address;
    args.baud = s.active.baud;
    args.checksum = s.active.checksum;
    return args;
}

std::string moduleListLine(std::size_t id, const ModuleState& s) {
    std::ostringstream out;
    out << id << ": " << formatModuleArgs(currentArgs(s)) << " \"" << nameText(s) << "\"";
    // stored holds the settings a restart will bring in force. The note is added only when they
    // differ from the active ones.
    if (!(s.stored == s.active))
        out << " (after restart: address " << addressText(s.stored.address) << " baud "
            << s.stored.baud << " checksum " << onOff(s.stored.checksum) << ")";
    out << "\n";
    return out.str();
}

std::string displayReport(const ModuleState& s) {
    std::ostringstream out;
    // The border is one dash per column between two plus signs; for example, 16 columns give an
    // 18-character line.
    const std::string border = "+" + std::string(static_cast<std::size_t>(s.columns), '-') + "+";
    out << border << "\n";
    // lcd holds the rows back to back, columns characters each, so on a 2x16 display row 1 starts
    // at offset 16.
    for (int row = 0; row < s.rows; ++row)
        out << "|"
            << displayRowText(s.lcd.substr(static_cast<std::size_t>(row * s.columns),
                                           static_cast<std::size_t>(s.columns)))
            << "|\n";
    out << border << "\n";
    // displayMode bits: 4 is display on, 2 is steady cursor, 1 is blinking. For example, 6 prints
    // "display on" with a steady cursor.
    out << "display " << onOff(s.displayMode & 4) << ", cursor " << s.cursorRow << ","
        << s.cursorColumn << (s.displayMode & 2 ? " steady" : "")
        << (s.displayMode & 1 ? " blinking" : "") << "; backlight " << onOff(s.backlightOn)
        << " level " << int(s.backlightLevel) << (s.backlightSmooth ? " smooth" : "") << "; LED "
        << onOff(s.userLed) << "\n";
    return out.str();
}

std::string stateReport(const ModuleState& s) {
    std::ostringstream out;
    out << formatModuleArgs(currentArgs(s)) << "  name \"" << nameText(s) << "\"  address "
        << addressText(s.active.address) << " baud " << s.active.baud << " checksum "
        << onOff(s.active.checksum);
    if (!(s.stored == s.active))
        out << "  (after restart: address " << addressText(s.stored.address) << " baud "
            << s.stored.baud << " checksum " << onOff(s.stored.checksum) << ")";
    // The time-out is held in tenths of a second; 25 prints as "25/10 s".
    out << "\nwatchdog " << onOff(s.watchdogEnabled) << " time-out " << int(s.watchdogTimeout)
        << "/10 s" << (s.watchdogExpired ? " EXPIRED" : "") << "\n";
    const Kind kind = s.args.kind;
    // The kind checks are separate ifs, not a chain, so an Hmi module prints its display block and
    // then the keys block below.
    if (kind == Kind::Hmi) {
        out << displayReport(s);
        out << "code page " << s.codePage << "; display mode kept over a restart "
            << int(s.savedDisplayMode) << "; user characters:";
        for (std::size_t i = 0; i < s.patterns.size(); ++i) {
            // Each user character prints as slot=code: followed by its eight pattern rows as
            // two-digit hex with no separators.
            out << " " << i << "=" << hex(s.patterns[i].code, 2) << ":";
            for (uint8_t row : s.patterns[i].rows)
                out << hex(row, 2);
        }
        out << "\noutputs " << hex(s.outputs, 2) << " inputs " << hex(s.inputs, 2) << " power-up "
            << hex(s.powerUpOutputs, 2) << " safe " << hex(s.safeOutputs, 2) << "\n";
    }
    if (kind == Kind::Hmi || kind == Kind::Keys) {
        out << "keys [";
        for (std::size_t i = 0; i < s.keys.size(); ++i)
            out << (i ? " " : "") << int(s.keys[i]);
        // The key buffer holds 15 entries when extended and 8 otherwise.
        out << "] buffer " << (s.extendedKeyBuffer ? 15 : 8) << ", key beep " << onOff(s.keyBeep)
            << ", buzzer " << s.buzzerTone << "\n";
    }
    if (kind == Kind::Dio) {
        out << "outputs " << hex(s.outputs, 8) << " inputs " << hex(s.inputs, 8) << " input lines "
            << hex(s.inputConfig, 8) << " power-up " << hex(s.powerUpOutputs, 8) << " safe "
            << hex(s.safeOutputs, 8) << "\n";
    }
    if (kind == Kind::Adc) {
        out << "last values:";
        for (int16_t v : s.analog)
            out << " " << signedField(v);
        out << "\nintelligent mode " << int(s.intellect) << ", outputs A "
            << hex(s.adcOutputs[0], 2) << " B " << hex(s.adcOutputs[1], 2) << "\n";
        for (std::size_t i = 0; i < s.setpoints.size(); ++i) {
            const Setpoint& p = s.setpoints[i];
            if (!p.defined) continue;
            out << "  setpoint " << i << ": channel " << int(p.channel) << " "
                << signedField(p.threshold) << " mode " << int(p.mode) << " -> "
                << char('A' + p.port) << int(p.bit) << "=" << p.action
                << (p.enabled ? " enabled" : " disabled") << "\n";
        }
    }
    if (kind == Kind::Dac) {
        out << "last command \"" << s.lastDacCommand << "\"; outputs (% of span):";
        // Outputs are kept in hundredths of a percent; 5000 prints as 50.
        for (int32_t v : s.dacOutput)
            out << " " << v / 100.0;
        out << "\n";
    }
    // Modbus counters follow the kind's block for any module created over Modbus, whatever its
    // kind.
    if (s.args.modbus) {
        out << "listen-only " << onOff(s.listenOnly) << "; counters bus " << s.counters.busMessages
            << " errors " << s.counters.busCommErrors << " exceptions " << s.counters.exceptions
            << " slave " << s.counters.slaveMessages << " no-response " << s.counters.noResponses
            << "\n";
    }
    return out.str();
}

} // namespace modsim
