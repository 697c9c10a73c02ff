// SPDX-License-Identifier: GPL-3.0-or-later
// ModuleArgs: how a simulated module is described on the command line and in
// tests, kind@address[:baud][,option...], for example "hmi@7:19200,modbus" or
// "adc@2,turnaround=40".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modsim {

enum class Kind { Hmi, Keys, Adc, Dio, Dac };

struct ModuleArgs {
    Kind kind = Kind::Hmi;
    uint8_t address = 1;
    int32_t baud = 9600;
    bool checksum = false;     // ",crc": DCON requests and replies carry a checksum
    bool modbus = false;       // ",modbus": an operator panel with MODBUS RTU firmware
    bool smallDisplay = false; // ",small": a MODBUS panel with a 2x16 display
    bool noDioConfig = false;  // ",nocfg": a discrete module that refuses $AADC
    // ",turnaround=MS": the module takes this long from the end of a request
    // to its first reply byte (a slow module), with or without wire time.
    // Unset: the bus's own turnaround (1 ms with wire time, none without).
    std::optional<std::chrono::milliseconds> turnaround;
};

// The longest turnaround a module can be given.
inline constexpr std::chrono::milliseconds kMaxTurnaround{10000};

// "hmi", "keys", "adc", "dio", "dac".
std::string_view kindName(Kind kind);
// The name a module of this kind reports until it is given another one.
std::string_view factoryName(Kind kind);
// True for the ten rates a module can be set to (300 to 115200).
bool isModuleBaud(int32_t baud);

// Parses "kind@address[:baud][,crc][,modbus][,small][,nocfg][,turnaround=MS]";
// the address is decimal or 0x-prefixed hexadecimal, MS 0 to 10000. On failure returns nothing and,
// when `error` is given, says why.
std::optional<ModuleArgs> parseModuleArgs(std::string_view text, std::string* error = nullptr);
// The canonical text of module arguments (parseModuleArgs(formatModuleArgs(s)) == s).
std::string formatModuleArgs(const ModuleArgs& args);

} // namespace modsim
