// SPDX-License-Identifier: GPL-3.0-or-later
#include "modbus_panel.h"

#include "frame_checks.h"

namespace modsim {

namespace {

// Coil numbers 0 to 14: 0 to 7 are the output lines and 8 to 14 are the panel flags that coil and
// setCoil map. A read or write must end at coil 14.
constexpr int kCoils = 15;
// Discrete inputs 0 to 7 are read straight from the input bits.
constexpr int kInputs = 8;
// Holding registers 80 to 143 hold eight patterns of eight rows each, so register 80 + 8 * p + r
// is row r of pattern p.
constexpr int kPatternBase = 80;
constexpr int kToneRegister = 145;
constexpr int kBacklightRegister = 146;
constexpr int kHostOkRegister = 255;
// Input register 80 holds the number of buffered keys, and 81 to 88 hold the codes of the oldest
// eight keys.
constexpr int kKeyCountRegister = 80;
constexpr int kKeyRegisters = 8;
constexpr int kNameParameter = 0xCD;
// Parameter 1 stores a rate as its index in this table: 1200 is 0, 9600 is 3 and 115200 is 7.
constexpr std::array<int32_t, 8> kRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// An exception code follows the function code, which is sent with its top bit set.
enum : uint8_t { kIllegalFunction = 1, kIllegalAddress = 2, kIllegalValue = 3 };

// Reads the big-endian 16-bit field at offset at. Callers check the PDU length first, so at + 1 is
// in range.
uint16_t word(std::string_view pdu, std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(pdu[at]) << 8 |
                                 static_cast<uint8_t>(pdu[at + 1]));
}
void putWord(std::string& out, uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}
// The panel reports a key as its row and column, 0x11 to 0x56.
uint8_t rowColumnCode(uint8_t keyNumber) {
    // Keys run six to a row, with the row in the high nibble and the column in the low nibble: key
    // 1 gives 0x11, key 7 gives 0x21 and key 30 gives 0x56.
    return static_cast<uint8_t>(((keyNumber - 1) / 6 + 1) * 16 + (keyNumber - 1) % 6 + 1);
}
// Returns nothing for a rate outside kRates, and parameter reports that as 0.
std::optional<uint8_t> rateCode(int32_t baud) {
    for (std::size_t i = 0; i < kRates.size(); ++i)
        if (kRates[i] == baud) return static_cast<uint8_t>(i);
    return std::nullopt;
}

} // namespace

// Every frame with a good CRC counts as a bus message. Only frames for this address or for
// broadcast 0 count as slave messages, and a broadcast is executed but never answered.
std::optional<std::string> ModbusPanel::hear(std::string_view frame, Clock::time_point now) {
    // A frame with a bad CRC is counted and dropped without a reply.
    if (!modbusCrcValid(frame)) {
        ++s_.counters.busCommErrors;
        return std::nullopt;
    }
    ++s_.counters.busMessages;
    const auto address = static_cast<uint8_t>(frame[0]);
    if (address != 0 && address != s_.active.address) return std::nullopt;
    ++s_.counters.slaveMessages;
    // Strips the address byte at the front and the two CRC bytes at the end.
    const std::string_view pdu = frame.substr(1, frame.size() - 3);

    Outcome outcome;
    // Restart communications (function 8, sub-function 1) is the only request acted on in
    // listen-only mode, so it is the host's way out of that mode.
    const bool restartsComms = pdu.size() == 5 && pdu[0] == 8 && word(pdu, 1) == 1;
    if (s_.listenOnly && !restartsComms) {
        outcome.silent = true; // listen-only: hear, count, never act or answer
    } else {
        outcome = execute(pdu, now);
    }
    // Broadcasts and silent outcomes count as no response. This count is raised after execute
    // returns, so a restart that clears the counters from listen-only mode leaves noResponses at
    // 1.
    if (address == 0 || outcome.silent) {
        ++s_.counters.noResponses;
        return std::nullopt;
    }
    std::string reply(1, static_cast<char>(address));
    if (outcome.exception != 0) {
        ++s_.counters.exceptions;
        // An exception reply is the request's function code with bit 7 set, then the code. For
        // example, a bad holding-register address gives 0x83 then 2.
        reply += static_cast<char>(static_cast<uint8_t>(pdu[0]) | 0x80);
        reply += static_cast<char>(outcome.exception);
    } else {
        reply += outcome.pdu;
    }
    ++s_.requestsAnswered;
    return withModbusCrc(reply);
}

ModbusPanel::Outcome ModbusPanel::execute(std::string_view pdu, Clock::time_point now) {
    // Any function code not listed below gives illegal function.
    if (pdu.empty()) return {{}, kIllegalFunction};
    switch (pdu[0]) {
    case 1:
        return readBits(pdu, true);
    case 2:
        return readBits(pdu, false);
    case 3:
        return readRegisters(pdu, false);
    case 4:
        return readRegisters(pdu, true);
    case 5:
    case 15:
        return writeCoils(pdu);
    case 6:
    case 16:
        return writeRegisters(pdu, now);
    case 7:
        return readExceptionStatus(now);
    case 8:
        return diagnostics(pdu);
    case 13:
        return parameter(pdu);
    case 17:
        return identity();
    default:
        return {{}, kIllegalFunction};
    }
}

// Coils 8 to 10 are display-mode bits 2, 1 and 0, and coils 0 to 7 read the output lines.
bool ModbusPanel::coil(int n) const {
    switch (n) {
    case 8:
        return s_.displayMode & 0x4;
    case 9:
        return s_.displayMode & 0x2;
    case 10:
        return s_.displayMode & 0x1;
    case 11:
        return s_.backlightOn;
    case 12:
        return false; // the clear command reads back off
    case 13:
        return s_.userLed;
    case 14:
        return s_.keyBeep;
    default:
        return (s_.outputs >> n) & 1u;
    }
}

// Output coils go through writeOutputs. While the watchdog has expired the outputs keep their
// values, yet the request is still echoed as done.
void ModbusPanel::setCoil(int n, bool on) {
    const auto flag = [&](uint8_t mask) {
        s_.displayMode = static_cast<uint8_t>(on ? s_.displayMode | mask : s_.displayMode & ~mask);
    };
    switch (n) {
    case 8:
        flag(0x4);
        break;
    case 9:
        flag(0x2);
        break;
    case 10:
        flag(0x1);
        break;
    case 11:
        s_.backlightOn = on;
        break;
    case 12:
        // Only writing on triggers the clear; writing off does nothing.
        if (on) clearDisplay();
        break;
    case 13:
        s_.userLed = on;
        break;
    case 14:
        s_.keyBeep = on;
        break;
    default:
        writeOutputs(on ? s_.outputs | (1u << n) : s_.outputs & ~(1u << n));
        break;
    }
}

ModbusPanel::Outcome ModbusPanel::readBits(std::string_view pdu, bool coils) {
    // Functions 1 and 2 carry a start and a count, which makes five bytes with the function code.
    if (pdu.size() != 5) return {{}, kIllegalValue};
    const int start = word(pdu, 1);
    const int count = word(pdu, 3);
    // The count range is checked before the address range, which decides which exception a request
    // gets when both are wrong.
    if (count < 1 || count > 2000) return {{}, kIllegalValue};
    // For example, start 6 with count 4 reaches coil 9 and is allowed, while start 12 with count 4
    // would need coil 15 and is refused.
    if (start + count > (coils ? kCoils : kInputs)) return {{}, kIllegalAddress};
    std::string out(1, pdu[0]);
    // Bits are packed eight to a byte, lowest number in bit 0. A count of 10 gives 2 data bytes,
    // and the second holds the bits for start + 8 and start + 9.
    out += static_cast<char>((count + 7) / 8);
    for (int byte = 0; byte < (count + 7) / 8; ++byte) {
        uint8_t bits = 0;
        for (int i = 0; i < 8 && byte * 8 + i < count; ++i) {
            const int n = start + byte * 8 + i;
            const bool on = coils ? coil(n) : ((s_.inputs >> n) & 1u);
            bits = static_cast<uint8_t>(bits | (on ? 1u << i : 0u));
        }
        out += static_cast<char>(bits);
    }
    return {out};
}

// Maps a register to its value: LCD cells from 0, then patterns, tone and backlight. An address
// outside the map returns nothing, which readRegisters turns into illegal address.
std::optional<uint16_t> ModbusPanel::holding(int reg) const {
    const int cells = static_cast<int>(s_.lcd.size());
    // Cell n is row n / columns and column n % columns. A 4x20 display has 80 cells and a 2x16
    // display has 32.
    if (reg >= 0 && reg < cells) return static_cast<uint8_t>(s_.lcd[static_cast<std::size_t>(reg)]);
    if (reg >= kPatternBase && reg < kPatternBase + 64) {
        const int n = reg - kPatternBase;
        return s_.patterns[static_cast<std::size_t>(n / 8)].rows[static_cast<std::size_t>(n % 8)];
    }
    if (reg == kToneRegister) return s_.buzzerTone;
    if (reg == kBacklightRegister) return s_.backlightLevel;
    // These addresses read as 0. setHolding refuses writes to the gap after the cells and to 144,
    // and a write to the host-OK register only signals that the host is alive.
    if (reg == kHostOkRegister || (reg >= cells && reg < kPatternBase) || reg == 144) return 0;
    return std::nullopt;
}

// With apply false only the checks run. This lets writeRegisters validate a whole request before
// it changes anything.
uint8_t ModbusPanel::setHolding(int reg, uint16_t value, Clock::time_point now, bool apply) {
    const int cells = static_cast<int>(s_.lcd.size());
    if (reg >= 0 && reg < cells) {
        // A cell takes a single byte.
        if (value > 0xFF) return kIllegalValue;
        if (!apply) return 0;
        if (value == 0) {
            // Writing 0 to a cell puts the cursor there and leaves the cell.
            s_.cursorRow = reg / s_.columns;
            s_.cursorColumn = reg % s_.columns;
        } else {
            s_.lcd[static_cast<std::size_t>(reg)] = static_cast<char>(value);
        }
        return 0;
    }
    if (reg >= kPatternBase && reg < kPatternBase + 64) {
        // A pattern row takes five bits, 0 to 0x1F.
        if (value > 0x1F) return kIllegalValue;
        if (!apply) return 0;
        const int n = reg - kPatternBase;
        s_.patterns[static_cast<std::size_t>(n / 8)].rows[static_cast<std::size_t>(n % 8)] =
            static_cast<uint8_t>(value);
        return 0;
    }
    if (reg == kToneRegister) {
        // The tone takes any 16-bit value.
        if (apply) s_.buzzerTone = value;
        return 0;
    }
    if (reg == kBacklightRegister) {
        if (value > 15) return kIllegalValue;
        if (apply) s_.backlightLevel = static_cast<uint8_t>(value);
        return 0;
    }
    if (reg == kHostOkRegister) {
        // Restarts the watchdog count from now.
        if (apply) hostAlive(now);
        return 0;
    }
    return kIllegalAddress;
}

uint16_t ModbusPanel::inputRegister(int reg) const {
    if (reg == kKeyCountRegister) return static_cast<uint16_t>(s_.keys.size());
    // Register 81 maps to key 0. The caller keeps reg between 80 and 88, and 80 is handled above,
    // so the subtraction is never negative.
    const auto index = static_cast<std::size_t>(reg - kKeyCountRegister - 1);
    // A slot past the buffered keys reads 0.
    return index < s_.keys.size() ? rowColumnCode(s_.keys[index]) : 0;
}

ModbusPanel::Outcome ModbusPanel::readRegisters(std::string_view pdu, bool input) {
    if (pdu.size() != 5) return {{}, kIllegalValue};
    const int start = word(pdu, 1);
    const int count = word(pdu, 3);
    // The count is capped at 125 so that the byte count, 2 * count, fits in one byte.
    if (count < 1 || count > 125) return {{}, kIllegalValue};
    std::string out(1, pdu[0]);
    out += static_cast<char>(2 * count);
    if (input) {
        // Input-register reads must stay within registers 80 to 88.
        if (start < kKeyCountRegister || start + count > kKeyCountRegister + 1 + kKeyRegisters)
            return {{}, kIllegalAddress};
        for (int reg = start; reg < start + count; ++reg)
            putWord(out, inputRegister(reg));
        // Keys delivered from the first one on leave the buffer.
        const int firstKey = start - (kKeyCountRegister + 1);
        const int delivered = start + count - (kKeyCountRegister + 1);
        // Only a read that starts at 80 or 81 consumes keys, and only as many as it returned.
        // Start 80 with count 4 returns the count and three keys, then erases three; a read
        // starting at 82 erases nothing.
        if (firstKey <= 0 && delivered > 0)
            s_.keys.erase(s_.keys.begin(),
                          s_.keys.begin() +
                              std::min<std::ptrdiff_t>(
                                  delivered, static_cast<std::ptrdiff_t>(s_.keys.size())));
        return {out};
    }
    for (int reg = start; reg < start + count; ++reg) {
        // Stops at the first unmapped register, and the partly built reply is dropped in favour of
        // the exception.
        const auto value = holding(reg);
        if (!value) return {{}, kIllegalAddress};
        putWord(out, *value);
    }
    return {out};
}

ModbusPanel::Outcome ModbusPanel::writeCoils(std::string_view pdu) {
    if (pdu[0] == 5) {
        if (pdu.size() != 5) return {{}, kIllegalValue};
        const int n = word(pdu, 1);
        const uint16_t value = word(pdu, 3);
        // For a single coil the value is checked before the address.
        if (value != 0xFF00 && value != 0x0000) return {{}, kIllegalValue};
        if (n >= kCoils) return {{}, kIllegalAddress};
        setCoil(n, value == 0xFF00);
        // A single-coil write echoes the whole request.
        return {std::string(pdu)};
    }
    if (pdu.size() < 6) return {{}, kIllegalValue};
    const int start = word(pdu, 1);
    const int count = word(pdu, 3);
    const auto bytes = static_cast<uint8_t>(pdu[5]);
    // For example, 10 coils need 2 data bytes, so the PDU is 8 bytes long.
    if (count < 1 || count > 1968 || bytes != (count + 7) / 8 || pdu.size() != 6u + bytes)
        return {{}, kIllegalValue};
    if (start + count > kCoils) return {{}, kIllegalAddress};
    // Coils are set one at a time in rising order. The whole request has already been checked, so
    // no coil is refused partway through.
    for (int i = 0; i < count; ++i)
        setCoil(start + i, (static_cast<uint8_t>(pdu[6 + i / 8]) >> (i % 8)) & 1u);
    // The reply repeats the function code, start and count.
    return {std::string(pdu.substr(0, 5))};
}

ModbusPanel::Outcome ModbusPanel::writeRegisters(std::string_view pdu, Clock::time_point now) {
    if (pdu[0] == 6) {
        if (pdu.size() != 5) return {{}, kIllegalValue};
        // A single register write is applied at once, and setHolding's code becomes the exception.
        if (const uint8_t e = setHolding(word(pdu, 1), word(pdu, 3), now, true)) return {{}, e};
        return {std::string(pdu)};
    }
    if (pdu.size() < 6) return {{}, kIllegalValue};
    const int start = word(pdu, 1);
    const int count = word(pdu, 3);
    // For example, two registers need 4 data bytes, so the PDU is 10 bytes long; 123 registers
    // need 246 bytes.
    const auto bytes = static_cast<uint8_t>(pdu[5]);
    // A write of no registers is not a valid request.
    if (count < 1 || count > 123 || bytes != 2 * count || pdu.size() != 6u + bytes)
        return {{}, kIllegalValue};
    // Every register is checked before any is written: a refused request
    // changes nothing.
    const auto value = [&](int i) { return word(pdu, 6 + 2 * static_cast<std::size_t>(i)); };
    for (int i = 0; i < count; ++i)
        if (const uint8_t e = setHolding(start + i, value(i), now, false)) return {{}, e};
    // This second pass cannot fail, because the first pass accepted the same registers and values.
    for (int i = 0; i < count; ++i)
        setHolding(start + i, value(i), now, true);
    return {std::string(pdu.substr(0, 5))};
}

ModbusPanel::Outcome ModbusPanel::readExceptionStatus(Clock::time_point now) {
    // Bit 0: the host watchdog has expired. Reading the status clears it.
    std::string out(1, 7);
    out += static_cast<char>(s_.watchdogExpired ? 1 : 0);
    s_.watchdogExpired = false;
    // Reading the status also counts as hearing from the host, which restarts the watchdog.
    // Outputs that went to their safe values stay there until they are written again.
    lastHostOk_ = now;
    return {out};
}

ModbusPanel::Outcome ModbusPanel::diagnostics(std::string_view pdu) {
    if (pdu.size() != 5) return {{}, kIllegalValue};
    const uint16_t sub = word(pdu, 1);
    const uint16_t data = word(pdu, 3);
    // Every reply here starts with the function code and sub-function, followed by one data word.
    std::string out(pdu.substr(0, 3));
    const auto answer = [&](uint16_t value) {
        putWord(out, value);
        return Outcome{out};
    };
    if (sub == 0) return {std::string(pdu)}; // return query data
    if (sub == 1) {
        // Restart communications: leave listen-only mode (silently, when in
        // it) and clear the counters.
        if (data != 0 && data != 0xFF00) return {{}, kIllegalValue};
        const bool wasListening = s_.listenOnly;
        s_.listenOnly = false;
        s_.counters = {};
        // Listen-only mode is left without sending a reply.
        if (wasListening) return {{}, 0, true};
        return {std::string(pdu)};
    }
    // Every sub-function other than 0 and 1 must carry data 0. Data is checked before the
    // sub-function, so an unknown sub-function with non-zero data gives illegal value.
    if (data != 0) return {{}, kIllegalValue};
    switch (sub) {
    case 2:
        return answer(s_.watchdogExpired ? 1 : 0); // diagnostic register
    case 4:
        s_.listenOnly = true;
        // No reply is sent, and from now on hear drops every request except a restart.
        return {{}, 0, true};
    case 10:
        s_.counters = {};
        return answer(0);
    case 11:
        return answer(s_.counters.busMessages);
    case 12:
        return answer(s_.counters.busCommErrors);
    case 13:
        return answer(s_.counters.exceptions);
    case 14:
        return answer(s_.counters.slaveMessages);
    case 15:
        return answer(s_.counters.noResponses);
    case 16: // slave NAK count
    case 17: // slave busy count
    case 18: // bus character overruns
    case 20:
        return answer(0);
    default:
        return {{}, kIllegalFunction};
    }
}

ModbusPanel::Outcome ModbusPanel::parameter(std::string_view pdu) {
    // Read form: 0xFF, then the parameter number. The reply repeats the request and adds 0 and the
    // value, or the 20 name bytes for the name parameter.
    if (pdu.size() == 3 && static_cast<uint8_t>(pdu[1]) == 0xFF) {
        const auto number = static_cast<uint8_t>(pdu[2]);
        std::string out(pdu);
        if (number == kNameParameter) {
            std::string name = s_.name;
            // Shorter names are padded with NUL bytes and longer ones are cut to 20 bytes.
            name.resize(20, '\0');
            return {out + name};
        }
        uint8_t value;
        switch (number) {
        case 0:
            value = s_.stored.address;
            break;
        case 1:
            // Reports the stored rate as its kRates index; a rate missing from that table reads 0.
            value = rateCode(s_.stored.baud).value_or(0);
            break;
        case 2:
            // Code page 0 reports 1 and any other code page reports 0. The write in case 2 maps
            // the value back the same way.
            value = s_.codePage == 0 ? 1 : 0;
            break;
        case 3:
            // Only the low eight output bits fit in the reply.
            value = static_cast<uint8_t>(s_.powerUpOutputs);
            break;
        case 4:
            value = static_cast<uint8_t>(s_.safeOutputs);
            break;
        case 5:
            value = s_.storedWatchdogEnabled ? 1 : 0;
            break;
        case 6:
            value = s_.storedWatchdogTimeout;
            break;
        default:
            return {{}, kIllegalAddress};
        }
        out += '\0';
        out += static_cast<char>(value);
        return {out};
    }
    // Checked before the five-byte form, so a name write of any length other than 23 gives illegal
    // value instead of reaching the generic path.
    if (pdu.size() >= 3 && pdu[1] == 0 && static_cast<uint8_t>(pdu[2]) == kNameParameter) {
        // Three header bytes plus exactly 20 name bytes.
        if (pdu.size() != 23) return {{}, kIllegalValue};
        const std::string_view bytes = pdu.substr(3);
        // The name ends at the first NUL; with no NUL, all 20 bytes are kept.
        s_.name = std::string(bytes.substr(0, bytes.find('\0')));
        return {std::string(pdu.substr(0, 3))};
    }
    // Write form: 0, the parameter number, 0, the value.
    if (pdu.size() != 5 || pdu[1] != 0 || pdu[3] != 0) return {{}, kIllegalValue};
    const auto value = static_cast<uint8_t>(pdu[4]);
    switch (static_cast<uint8_t>(pdu[2])) {
    case 0:
        // Only the stored address changes. restart copies the stored settings into the active
        // ones, as it also does for the rate in case 1 and the watchdog settings in cases 5 and 6.
        if (value < 1 || value > 247) return {{}, kIllegalValue};
        s_.stored.address = value; // in force after a restart
        break;
    case 1:
        if (value >= kRates.size()) return {{}, kIllegalValue};
        s_.stored.baud = kRates[value];
        break;
    case 2:
        if (value > 1) return {{}, kIllegalValue};
        s_.codePage = value == 1 ? 0 : 1;
        break;
    case 3:
        s_.powerUpOutputs = value;
        break;
    case 4:
        s_.safeOutputs = value;
        break;
    case 5:
        s_.storedWatchdogEnabled = value != 0;
        break;
    case 6:
        // tick counts the timeout in 100 ms steps, so a value of 10 gives one second.
        s_.storedWatchdogTimeout = value;
        break;
    default:
        return {{}, kIllegalAddress};
    }
    return {std::string(pdu)};
}

ModbusPanel::Outcome ModbusPanel::identity() const {
    std::string out(1, 17);
    // Byte count: module type, run status, 20 name bytes, 8 serial bytes and display size make 1 +
    // 1 + 20 + 8 + 1 = 31.
    out += static_cast<char>(31);
    out += static_cast<char>(1);    // module type: MODBUS operator panel
    out += static_cast<char>(0xFF); // running
    std::string name = s_.name;
    name.resize(20, '\0');
    std::string serial = s_.serial;
    // The serial is padded or cut to 8 bytes.
    serial.resize(8, '\0');
    out += name + serial;
    out += static_cast<char>(s_.rows == 4 ? 1 : 0); // display size: non-zero = 4x20
    return {out};
}

} // namespace modsim
