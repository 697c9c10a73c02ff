// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_io_modules.h"
#include "dcon_text.h"

namespace modsim {

// Sets one channel of the analog output module.
std::optional<std::string> DconAnalogOutput::command(char lead, std::string_view cmd,
                                                     Clock::time_point now) {
    if (auto reply = DconModule::command(lead, cmd, now)) return reply;
    // #AA N sddd.dd: channel N to a signed percentage of the span.
    if (lead != '#' || cmd.size() != 8 || (cmd[1] != '+' && cmd[1] != '-') || cmd[5] != '.')
        return std::nullopt;
    // The channel is one decimal digit, the whole part three digits and the fraction two.
    const auto channel = parseDecimalField(cmd.substr(0, 1));
    const auto whole = parseDecimalField(cmd.substr(2, 3));
    const auto fraction = parseDecimalField(cmd.substr(6, 2));
    if (!channel || *channel >= kDacChannels || !whole || !fraction) return std::nullopt;
    // The magnitude is in hundredths of a percent. "+050.25" gives 5025, and the cap of 10000 is
    // 100.00%.
    const int32_t magnitude = static_cast<int32_t>(*whole * 100 + *fraction);
    if (magnitude > 10000) return std::nullopt;
    s_.dacOutput[*channel] = cmd[1] == '-' ? -magnitude : magnitude;
    // The accepted command is kept as a full request text, with '#' and the two-digit address in
    // force.
    s_.lastDacCommand = "#" + hexField(s_.active.address, 2) + std::string(cmd);
    // Success is a bare ">" without the address.
    return ">";
}

} // namespace modsim
