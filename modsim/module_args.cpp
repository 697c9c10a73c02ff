// SPDX-License-Identifier: GPL-3.0-or-later
#include "modsim/module_args.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace modsim {

namespace {

// Ties each kind to the name used in argument text and to its factory module name.
struct KindInfo {
    Kind kind;
    std::string_view name;
    std::string_view factoryName;
};

constexpr std::array<KindInfo, 5> kKinds{{
    {Kind::Hmi, "hmi", "OPXDISP"},
    {Kind::Keys, "keys", "OPXKEYS"},
    {Kind::Adc, "adc", "QLEX-ADC"},
    {Kind::Dio, "dio", "QLEX-DIO"},
    {Kind::Dac, "dac", "7024"},
}};

// Rates any module accepts. parseModuleArgs also requires at least 1200 for MODBUS panels.
constexpr std::array<int32_t, 10> kRates{300,  600,   1200,  2400,  4800,
                                         9600, 19200, 38400, 57600, 115200};

const KindInfo& infoOf(Kind kind) {
    // Every Kind must appear in kKinds, because the result of find_if is dereferenced without a
    // check.
    return *std::find_if(kKinds.begin(), kKinds.end(),
                         [&](const KindInfo& k) { return k.kind == kind; });
}

// Always returns false, so callers can return its result directly. The message is dropped when
// error is null.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::optional<long> number(std::string_view text) {
    int base = 10;
    // A 0x or 0X prefix selects hexadecimal, so 0x1F gives 31. A bare 0x keeps its prefix and then
    // fails as a decimal number.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Empty text, a parse error or trailing characters all give nothing, so 12a is rejected
    // instead of being read as 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool applyOption(ModuleArgs& args, std::string_view option, std::string* error) {
    if (option == "crc")
        args.checksum = true;
    else if (option == "modbus")
        args.modbus = true;
    else if (option == "small")
        args.smallDisplay = true;
    else if (option == "nocfg")
        args.noDioConfig = true;
    else if (option.starts_with("turnaround=")) {
        // The number starts after the first '='.
        const auto ms = number(option.substr(option.find('=') + 1));
        if (!ms || *ms < 0 || *ms > kMaxTurnaround.count())
            return fail(error,
                        "turnaround takes 0 to " + std::to_string(kMaxTurnaround.count()) + " ms");
        args.turnaround = std::chrono::milliseconds(*ms);
    } else
        return fail(error, "unknown option '" + std::string(option) + "'");
    return true;
}

} // namespace

std::string_view kindName(Kind kind) {
    return infoOf(kind).name;
}
std::string_view factoryName(Kind kind) {
    return infoOf(kind).factoryName;
}

bool isModuleBaud(int32_t baud) {
    return std::find(kRates.begin(), kRates.end(), baud) != kRates.end();
}

// Reads text of the form kind@address[:baud][,option...], for example hmi@5:9600,modbus,small.
std::optional<ModuleArgs> parseModuleArgs(std::string_view text, std::string* error) {
    ModuleArgs args;
    const auto at = text.find('@');
    if (at == std::string_view::npos) {
        fail(error, "expected kind@address");
        return std::nullopt;
    }
    const std::string_view kind = text.substr(0, at);
    const auto info = std::find_if(kKinds.begin(), kKinds.end(),
                                   [&](const KindInfo& k) { return k.name == kind; });
    if (info == kKinds.end()) {
        fail(error, "unknown kind '" + std::string(kind) + "' (hmi, keys, adc, dio, dac)");
        return std::nullopt;
    }
    args.kind = info->kind;

    std::string_view rest = text.substr(at + 1);
    std::string_view options;
    // Options are split off at the first comma before the baud is looked for, so a colon inside an
    // option never reaches the baud parse.
    if (const auto comma = rest.find(','); comma != std::string_view::npos) {
        options = rest.substr(comma + 1);
        rest = rest.substr(0, comma);
    }
    std::string_view baudText;
    if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
        baudText = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    const auto address = number(rest);
    // Any address that fits in a byte is accepted here; MODBUS narrows the range below.
    if (!address || *address < 0 || *address > 255) {
        fail(error, "address must be 0 to 255");
        return std::nullopt;
    }
    args.address = static_cast<uint8_t>(*address);
    // Without a baud part, args.baud keeps the value ModuleArgs starts with.
    if (!baudText.empty()) {
        const auto baud = number(baudText);
        if (!baud || !isModuleBaud(static_cast<int32_t>(*baud))) {
            fail(error, "baud rate must be one of 300 ... 115200");
            return std::nullopt;
        }
        args.baud = static_cast<int32_t>(*baud);
    }
    while (!options.empty()) {
        const auto comma = options.find(',');
        if (!applyOption(args, options.substr(0, comma), error)) return std::nullopt;
        // A trailing comma ends the loop without an empty option, but an empty option between two
        // commas is reported as unknown.
        options = comma == std::string_view::npos ? std::string_view{} : options.substr(comma + 1);
    }
    // These cross-checks run after every option has been read, so the order of options does not
    // matter.
    if (args.modbus && args.kind != Kind::Hmi) {
        fail(error, "only hmi panels have MODBUS firmware");
        return std::nullopt;
    }
    if (args.modbus && (args.address == 0 || args.address > 247)) {
        fail(error, "a MODBUS address is 1 to 247");
        return std::nullopt;
    }
    if (args.modbus && args.baud < 1200) {
        fail(error, "a MODBUS panel runs at 1200 to 115200");
        return std::nullopt;
    }
    if (args.modbus && args.checksum) {
        fail(error, "crc is a DCON option; MODBUS frames always carry a CRC");
        return std::nullopt;
    }
    if (args.smallDisplay && !args.modbus) {
        fail(error, "small is an option of MODBUS panels");
        return std::nullopt;
    }
    if (args.noDioConfig && args.kind != Kind::Dio) {
        fail(error, "nocfg is an option of dio modules");
        return std::nullopt;
    }
    return args;
}

// Always writes the baud and lists the options in a fixed order, in the form parseModuleArgs
// reads.
std::string formatModuleArgs(const ModuleArgs& args) {
    std::string out(kindName(args.kind));
    out += '@' + std::to_string(args.address) + ':' + std::to_string(args.baud);
    if (args.checksum) out += ",crc";
    if (args.modbus) out += ",modbus";
    if (args.smallDisplay) out += ",small";
    if (args.noDioConfig) out += ",nocfg";
    // Turnaround is written whenever it is set, including when it is set to 0.
    if (args.turnaround) out += ",turnaround=" + std::to_string(args.turnaround->count());
    return out;
}

} // namespace modsim
