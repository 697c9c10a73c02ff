// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_io_modules.h"
#include "dcon_text.h"

namespace modsim {

int16_t DconAnalogInput::read(int channel, Clock::time_point now) {
    // The value read is also stored in s_.analog, so the state shows the last value reported.
    const int16_t value = analogValue(channel, now);
    s_.analog[static_cast<std::size_t>(channel)] = value;
    return value;
}

std::optional<std::string> DconAnalogInput::command(char lead, std::string_view cmd,
                                                    Clock::time_point now) {
    // Commands common to every kind are tried first.
    if (auto reply = DconModule::command(lead, cmd, now)) return reply;
    // "#AA" with nothing after it: the reply is ">" followed by one signed field per channel,
    // concatenated.
    if (lead == '#' && cmd.empty()) {
        // Every channel, from channel 0 on.
        std::string values = ">";
        for (int channel = 0; channel < kAnalogChannels; ++channel)
            values += signedField(read(channel, now));
        return values;
    }
    // "#AAN": one hexadecimal digit picks the channel.
    if (lead == '#' && cmd.size() == 1) {
        const auto channel = parseHexField(cmd);
        if (!channel) return std::nullopt;
        return ">" + signedField(read(static_cast<int>(*channel), now));
    }
    // "$AAI..." goes to intellect without the 'I'. The size check ensures that intellect's cmd[0]
    // exists.
    if (lead == '$' && cmd.size() >= 2 && cmd[0] == 'I') return intellect(cmd.substr(1));
    return std::nullopt;
}

std::optional<std::string> DconAnalogInput::intellect(std::string_view cmd) {
    // Parses the one hexadecimal digit at pos as a setpoint index. It returns null when the digit
    // does not parse.
    const auto setpointAt = [&](std::size_t pos) -> Setpoint* {
        const auto n = parseHexField(cmd.substr(pos, 1));
        return n ? &s_.setpoints[*n] : nullptr;
    };
    // The layout is S, setpoint, channel, a 5-character signed threshold, mode, port, bit and
    // action, for example "S12+05001A31".
    if (cmd[0] == 'S' && cmd.size() == 12) {
        // n c +tttt m A|B b a
        Setpoint* setpoint = setpointAt(1);
        const auto channel = parseHexField(cmd.substr(2, 1));
        const auto threshold = parseSignedField(cmd.substr(3, 5));
        const auto mode = parseDecimalField(cmd.substr(8, 1));
        const char port = cmd[9];
        const auto bit = parseDecimalField(cmd.substr(10, 1));
        const char action = cmd[11];
        if (!setpoint || !channel || !threshold || !mode || *mode > 3 ||
            (port != 'A' && port != 'B') || !bit || *bit > 7 || (action != '0' && action != '1'))
            return std::nullopt;
        // Redefining a setpoint keeps its enabled flag. Only the U command changes that flag.
        const bool enabled = setpoint->enabled;
        *setpoint = {true,
                     static_cast<uint8_t>(*channel),
                     *threshold,
                     static_cast<uint8_t>(*mode),
                     static_cast<uint8_t>(port - 'A'),
                     static_cast<uint8_t>(*bit),
                     action == '1',
                     enabled};
        return ok();
    }
    // The flags are 0 to 3. tick acts only when bit 0 is set.
    if (cmd[0] == 'E' && cmd.size() == 2) {
        const auto flags = parseDecimalField(cmd.substr(1));
        if (!flags || *flags > 3) return std::nullopt;
        s_.intellect = static_cast<uint8_t>(*flags);
        return ok();
    }
    // Clears every setpoint to a default Setpoint.
    if (cmd == "C") {
        s_.setpoints.fill(Setpoint{});
        return ok();
    }
    // "U n 0|1" enables or disables setpoint n without touching its definition.
    if (cmd[0] == 'U' && cmd.size() == 3 && (cmd[2] == '0' || cmd[2] == '1')) {
        Setpoint* setpoint = setpointAt(1);
        if (!setpoint) return std::nullopt;
        setpoint->enabled = cmd[2] == '1';
        return ok();
    }
    if (cmd[0] == 'L' && cmd.size() == 2) {
        const Setpoint* setpoint = setpointAt(1);
        if (!setpoint) return std::nullopt;
        // An undefined setpoint answers with a single "0" instead of its fields.
        if (!setpoint->defined) return ok("0"); // the short reply of an empty setpoint
        // The fields come back in the order S takes them, without the setpoint digit and with the
        // enabled flag added. The setpoint above would read "!AA2+05001A31" followed by its
        // enabled digit.
        return ok(hexField(setpoint->channel, 1) + signedField(setpoint->threshold) +
                  hexField(setpoint->mode, 1) + static_cast<char>('A' + setpoint->port) +
                  hexField(setpoint->bit, 1) + (setpoint->action ? "1" : "0") +
                  (setpoint->enabled ? "1" : "0"));
    }
    return std::nullopt;
}

void DconAnalogInput::tick(Clock::time_point now) {
    DconModule::tick(now);
    // When bit 0 of the intellect flags is clear, setpoints never drive the outputs.
    if (!(s_.intellect & 1)) return;
    // Mode 1 sets the output to the action level above the threshold, mode 2
    // below it; mode 3 follows both ways (action above, its opposite below).
    for (const Setpoint& sp : s_.setpoints) {
        if (!sp.defined || !sp.enabled || sp.mode == 0) continue;
        // This evaluation takes a fresh value but does not store it in s_.analog, unlike read.
        const int16_t value = analogValue(sp.channel, now);
        std::optional<bool> level;
        // Modes 1 and 2 act only strictly past the threshold, so a value equal to it leaves the
        // bit alone. Mode 3 at an equal value drives the opposite of the action.
        if (sp.mode == 1 && value > sp.threshold) level = sp.action;
        if (sp.mode == 2 && value < sp.threshold) level = sp.action;
        if (sp.mode == 3) level = value > sp.threshold ? sp.action : !sp.action;
        if (!level) continue;
        // Port 0 is A and 1 is B. The chosen bit is set for a true level and cleared for a false
        // one.
        uint8_t& port = s_.adcOutputs[sp.port];
        port = static_cast<uint8_t>(*level ? port | (1u << sp.bit) : port & ~(1u << sp.bit));
    }
}

} // namespace modsim
