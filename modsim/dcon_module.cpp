// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_module.h"

#include "dcon_text.h"
#include "frame_checks.h"

namespace modsim {

std::optional<std::string> DconModule::hear(std::string_view line, Clock::time_point now) {
    std::string body(line);
    if (s_.active.checksum) {
        // A request with a wrong or missing checksum is not heard at all.
        auto checked = withoutDconChecksum(body);
        if (!checked) return std::nullopt;
        body = std::move(*checked);
    }
    if (body.size() < 3) return std::nullopt;
    const char lead = body[0];
    if (lead != '$' && lead != '#' && lead != '%' && lead != '@' && lead != '~')
        return std::nullopt;
    if (body.substr(1, 2) == "**") {
        // Broadcasts are obeyed and never answered.
        if (body == "#**")
            sampleInputs();
        else if (body == "~**")
            hostAlive(now);
        return std::nullopt;
    }
    if (body.compare(1, 2, hexField(s_.active.address, 2)) != 0) return std::nullopt;

    // Without a checksum setting, two checksum digits are simply part of the
    // command, which then is not understood.
    auto reply = command(lead, std::string_view(body).substr(3), now);
    std::string out = reply ? std::move(*reply) : "?" + hexField(s_.active.address, 2);
    if (s_.active.checksum) out = withDconChecksum(out);
    ++s_.requestsAnswered;
    return out + '\r';
}

std::string DconModule::ok(std::string_view text) const {
    return "!" + hexField(s_.active.address, 2) + std::string(text);
}

std::optional<std::string> DconModule::command(char lead, std::string_view cmd,
                                               Clock::time_point now) {
    return general(lead, cmd, now);
}

std::optional<std::string> DconModule::general(char lead, std::string_view cmd,
                                               Clock::time_point now) {
    if (lead == '~') return watchdog(cmd, now);
    if (lead == '%') return changeAddressBaud(cmd);
    if (lead != '$') return std::nullopt;
    if (cmd == "M") return ok(s_.name);
    if (cmd == "F") return ok(s_.firmware);
    if (cmd == "S") return ok(s_.serial);
    if (cmd == "2") {
        return ok(s_.typeCode + hexField(*codeOfBaud(s_.stored.baud), 2) +
                  (s_.stored.checksum ? "40" : "00"));
    }
    if (cmd.size() == 21 && cmd[0] == 'O') {
        // Twenty name bytes; the name ends at the first zero byte.
        const std::string_view bytes = cmd.substr(1);
        s_.name = std::string(bytes.substr(0, bytes.find('\0')));
        return ok();
    }
    return std::nullopt;
}

std::optional<std::string> DconModule::watchdog(std::string_view cmd, Clock::time_point now) {
    if (cmd == "0") return ok(s_.watchdogExpired ? "04" : "00");
    if (cmd == "1") {
        s_.watchdogExpired = false;
        startWatchdog(now);
        return ok();
    }
    if (cmd == "2") return ok((s_.watchdogEnabled ? "1" : "0") + hexField(s_.watchdogTimeout, 2));
    if (cmd.size() == 4 && cmd[0] == '3' && (cmd[1] == '0' || cmd[1] == '1')) {
        const auto timeout = parseHexField(cmd.substr(2));
        if (!timeout) return std::nullopt;
        s_.watchdogEnabled = cmd[1] == '1';
        s_.watchdogTimeout = static_cast<uint8_t>(*timeout);
        s_.storedWatchdogEnabled = s_.watchdogEnabled;
        s_.storedWatchdogTimeout = s_.watchdogTimeout;
        startWatchdog(now);
        return ok();
    }
    // Power-up (P) and safe (S) values: ~AA4 reads them, ~AA5 stores the
    // present outputs as them. Only kinds with discrete outputs have them.
    if (cmd.size() == 2 && (cmd[0] == '4' || cmd[0] == '5') && (cmd[1] == 'P' || cmd[1] == 'S') &&
        lineCount() > 0) {
        uint32_t& value = cmd[1] == 'P' ? s_.powerUpOutputs : s_.safeOutputs;
        if (cmd[0] == '4') return ok(hexField(value, outputDigits()));
        value = s_.outputs;
        return ok();
    }
    return std::nullopt;
}

std::optional<std::string> DconModule::changeAddressBaud(std::string_view cmd) {
    // NN TT CC FF: new address, type code, baud code, format (checksum bit 6).
    if (cmd.size() != 8) return std::nullopt;
    const auto address = parseHexField(cmd.substr(0, 2));
    const auto code = parseHexField(cmd.substr(4, 2));
    const auto format = parseHexField(cmd.substr(6, 2));
    const auto baud = code ? baudOfCode(*code) : std::nullopt;
    if (!address || !baud || !format || (*format & ~0x40u) != 0) return std::nullopt;
    if (cmd.substr(2, 2) != s_.typeCode) return std::nullopt; // the module has one type
    // Stored now, in force after the next restart.
    s_.stored = {static_cast<uint8_t>(*address), *baud, (*format & 0x40u) != 0};
    return "!" + hexField(*address, 2);
}

} // namespace modsim
