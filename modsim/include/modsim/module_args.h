// ModuleArgs: how a simulated module is described on the command line and in
// tests, kind@address[:baud][,option...], for example "hmi@7:19200,modbus".
#pragma once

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
};

// "hmi", "keys", "adc", "dio", "dac".
std::string_view kindName(Kind kind);
// The name a module of this kind reports until it is given another one.
std::string_view factoryName(Kind kind);
// True for the ten rates a module can be set to (300 to 115200).
bool isModuleBaud(int32_t baud);

// Parses "kind@address[:baud][,crc][,modbus][,small][,nocfg]"; the address is
// decimal or 0x-prefixed hexadecimal. On failure returns nothing and, when
// `error` is given, says why.
std::optional<ModuleArgs> parseModuleArgs(std::string_view text, std::string* error = nullptr);
// The canonical text of module arguments (parseModuleArgs(formatModuleArgs(s)) == s).
std::string formatModuleArgs(const ModuleArgs& args);

} // namespace modsim
