// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's console: line commands on standard input for people and
// scripts (see help()).
#pragma once

#include <ostream>
#include <string>

#include "modsim/bus.h"

namespace modsim {

class Console {
public:
    Console(Bus& bus, std::ostream& out) : bus_(bus), out_(out) {}
    // Runs one command line; false when it asks to quit.
    bool execute(const std::string& line);
    static const char* help();

private:
    // The module at an address in force ("5", "0x21"); throws when none is,
    // or more than one.
    Bus::ModuleId moduleAt(const std::string& text) const;

    Bus& bus_;
    std::ostream& out_;
};

} // namespace modsim
