// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "state_report.h"

namespace modsim {

namespace {

// Parses the whole word or throws. std::stol throws on no digits or overflow, and any trailing
// characters are refused, so "12x" throws invalid_argument instead of giving 12.
long number(const std::string& text, int base = 10) {
    std::size_t used = 0;
    const long value = std::stol(text, &used, base);
    if (used != text.size()) throw std::invalid_argument(text);
    return value;
}

} // namespace

const char* Console::help() {
    return "commands (a module N is its number in 'list', or @ADDRESS: the module at that\n"
           "address now, such as @5 or @0x21):\n"
           "  list                      modules on the bus: address, rate and checksum in force\n"
           "  show N                    everything module N holds (the LCD as text)\n"
           "  key N K [K ...]           press keys, key numbers 1 to 30\n"
           "  inputs N HEX              set all input levels (bit n = line n)\n"
           "  input N LINE 0|1          set one input line\n"
           "  analog N CH VALUE|off     fix an analog channel (-9999..9999) or let it move again\n"
           "  restart N                 power-cycle module N\n"
           "  help                      this text\n"
           "  quit                      stop the simulator\n";
}

Bus::ModuleId Console::moduleAt(const std::string& text) const {
    // "0x21" drops the prefix and parses "21" in base 16, giving 33. "21" parses in base 10.
    const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    const long address = number(hexadecimal ? text.substr(2) : text, hexadecimal ? 16 : 10);
    std::vector<Bus::ModuleId> there;
    // Matches on the address in force, not the stored one, and checks every module, because
    // several may share an address.
    for (Bus::ModuleId id = 0; id < bus_.moduleCount(); ++id)
        if (bus_.state(id).active.address == address) there.push_back(id);
    if (there.empty()) throw std::out_of_range("no module at address " + text);
    // An ambiguous address names the first two matches and makes the user give a module number
    // instead.
    if (there.size() > 1) // at other rates or protocols
        throw std::invalid_argument("modules " + std::to_string(there[0]) + " and " +
                                    std::to_string(there[1]) + " are at address " + text +
                                    "; give the module's number");
    return there.front();
}

bool Console::execute(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    // A blank line does nothing and keeps the console running.
    if (words.empty()) return true;
    const std::string& verb = words[0];
    try {
        // The module is resolved only by commands that call this. Its exceptions are thrown inside
        // the try, so they become "error:" lines.
        const auto module = [&]() -> Bus::ModuleId {
            if (words.size() < 2) throw std::invalid_argument("module number missing");
            if (words[1].starts_with('@')) return moduleAt(words[1].substr(1));
            const long n = number(words[1]);
            // Numbers run from 0 to moduleCount()-1, the same numbering that 'list' prints.
            if (n < 0 || static_cast<std::size_t>(n) >= bus_.moduleCount())
                throw std::out_of_range("no module " + words[1]);
            return static_cast<Bus::ModuleId>(n);
        };
        // Quit returns before the flush and before any output.
        if (verb == "quit" || verb == "exit") return false;
        if (verb == "help") {
            out_ << help();
        } else if (verb == "list") {
            for (Bus::ModuleId id = 0; id < bus_.moduleCount(); ++id)
                out_ << moduleListLine(id, bus_.state(id));
        } else if (verb == "show") {
            out_ << stateReport(bus_.state(module()));
        } else if (verb == "key") {
            const auto id = module();
            // The module is resolved before the key count is checked, so a bad module is reported
            // first.
            if (words.size() < 3) throw std::invalid_argument("key numbers missing");
            // Keys are pressed one by one. A bad key stops the loop, but earlier keys stay
            // pressed: "key 0 5 40" presses 5 and then reports the error.
            for (std::size_t i = 2; i < words.size(); ++i) {
                const long key = number(words[i]);
                if (key < 1 || key > 30) throw std::out_of_range("key numbers are 1 to 30");
                // A full key buffer loses only this key, and the loop goes on with the next one.
                if (!bus_.pressKey(id, static_cast<uint8_t>(key)))
                    out_ << "key buffer full, key " << key << " lost\n";
            }
        } else if (verb == "inputs" && words.size() == 3) {
            bus_.setInputs(module(), static_cast<uint32_t>(number(words[2], 16)));
        } else if (verb == "input" && words.size() == 4) {
            const long line = number(words[2]);
            // The line number is checked before the module is resolved.
            if (line < 0 || line > 31) throw std::out_of_range("lines are 0 to 31");
            bus_.setInput(module(), static_cast<int>(line), number(words[3]) != 0);
        } else if (verb == "analog" && words.size() == 4) {
            const auto id = module();
            const int channel = static_cast<int>(number(words[2]));
            if (channel < 0 || channel >= kAnalogChannels)
                throw std::out_of_range("channels are 0 to 15");
            // "off" releases the channel. Any other word must be a number in range.
            if (words[3] == "off") {
                bus_.releaseAnalog(id, channel);
            } else {
                const long value = number(words[3]);
                if (value < -9999 || value > 9999)
                    throw std::out_of_range("values are -9999 to 9999");
                bus_.setAnalog(id, channel, static_cast<int16_t>(value));
            }
        } else if (verb == "restart") {
            bus_.restartModule(module());
        } else {
            out_ << "unknown command; try 'help'\n";
        }
    } catch (const std::exception& e) {
        out_ << "error: " << e.what() << "\n";
    }
    // The output is flushed after every command, errors included.
    out_.flush();
    return true;
}

} // namespace modsim
