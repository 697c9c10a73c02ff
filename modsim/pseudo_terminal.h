// SPDX-License-Identifier: GPL-3.0-or-later
// The bus's pseudo-terminal: the master end the simulator serves, and the
// line settings a program applied to the slave end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modsim {

class PseudoTerminal {
public:
    PseudoTerminal(); // throws std::runtime_error
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }

    // The rate the slave end is set to, when the rest of the settings are the
    // 8 data bits without parity every module uses; nothing otherwise.
    std::optional<int32_t> lineBaud() const;
    // Writes everything it can; bytes nobody will read are dropped.
    void write(std::string_view bytes);
    // Writes what fits now, dropping the rest at once: for a line nobody
    // may be reading (the tap), which must never hold the bus up.
    void offer(std::string_view bytes);

private:
    int master_ = -1;
    int keeper_ = -1; // the slave held open, so the master never sees a hang-up
    std::string slavePath_;
};

} // namespace modsim
