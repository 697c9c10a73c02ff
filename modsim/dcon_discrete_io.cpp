// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_io_modules.h"
#include "dcon_text.h"

namespace modsim {

namespace {
// The four ports as 8 hexadecimal digits, port A (lines 0-7) first.
std::string portsField(uint32_t bits) {
    std::string out;
    for (int port = 0; port < 4; ++port)
        out += hexField((bits >> (8 * port)) & 0xFF, 2);
    return out;
}
std::optional<uint32_t> parsePorts(std::string_view field) {
    uint32_t bits = 0;
    for (int port = 0; port < 4; ++port) {
        const auto byte = parseHexField(field.substr(static_cast<std::size_t>(2 * port), 2));
        if (!byte) return std::nullopt;
        bits |= *byte << (8 * port);
    }
    return bits;
}
} // namespace

uint32_t DconDiscreteIo::levels() const {
    // An output line reads what it drives, an input line its outside level.
    return ((s_.outputs & ~s_.inputConfig) | (s_.inputs & s_.inputConfig)) & lineMask();
}

std::optional<std::string> DconDiscreteIo::command(char lead, std::string_view cmd,
                                                   Clock::time_point now) {
    if (auto reply = DconModule::command(lead, cmd, now)) return reply;
    if (lead == '@' && cmd.empty()) return ">" + portsField(levels());
    if (lead == '@' && cmd.size() == 8) {
        const auto bits = parsePorts(cmd);
        if (!bits) return std::nullopt;
        return writeOutputs(*bits) ? ">" : "!";
    }
    if (lead == '$' && cmd == "DC" && !s_.args.noDioConfig) return ok(portsField(s_.inputConfig));
    return std::nullopt;
}

} // namespace modsim
