// SPDX-License-Identifier: GPL-3.0-or-later
// The DCON side of a module: line framing (checksum, address, broadcasts),
// the commands every kind answers (identity, configuration, watchdog,
// safe and power-up values, address and baud change) and the hook for the
// commands of each kind.
#pragma once

#include "module.h"

namespace modsim {

class DconModule : public Module {
public:
    using Module::Module;
    std::optional<std::string> hear(std::string_view line, Clock::time_point now) final;

protected:
    // A request addressed to this module: lead character and the command
    // after the address. Returns the reply without checksum and CR, or
    // nothing for a command the module does not understand ("?AA").
    virtual std::optional<std::string> command(char lead, std::string_view cmd,
                                               Clock::time_point now);
    // "#**": latch the inputs for a later synchronised read.
    virtual void sampleInputs() {
        s_.sampledInputs = s_.inputs;
        s_.sampleNew = true;
    }

    // "!AA" followed by `text`.
    std::string ok(std::string_view text = {}) const;
    // Digits of this kind's output word (0 for kinds without discrete outputs).
    int outputDigits() const { return (lineCount() + 7) / 8 * 2; }

private:
    std::optional<std::string> general(char lead, std::string_view cmd, Clock::time_point now);
    std::optional<std::string> watchdog(std::string_view cmd, Clock::time_point now);
    std::optional<std::string> changeAddressBaud(std::string_view cmd);
};

} // namespace modsim
