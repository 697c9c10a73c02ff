// SPDX-License-Identifier: GPL-3.0-or-later
#include "arguments.h"

#include <cp1251.h>

#include <charconv>

namespace modctl {

// This accepts decimal with an optional '+' or '-', or hexadecimal after "0x"/"0X". "0x1F" gives
// 31 and "-12" gives -12. "0x" alone falls to decimal and fails at the 'x'. Out-of-range text
// makes from_chars report an error, and the result is nullopt.
std::optional<long long> parseWholeNumber(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // from_chars would take a minus sign in base 16 too, so "0x-5" is turned away here.
    if (text.empty() || (base == 16 && text.starts_with('-'))) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

CLI::Option* addOnOff(CLI::App& app, const std::string& name, uint8_t& target,
                      const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [&target, name](const std::string& text) {
                // Only lowercase "on" and "off" pass, so "ON" is rejected. `target` is bound by
                // reference and must outlive parsing.
                if (text != "on" && text != "off")
                    throw CLI::ValidationError(name, "'" + text + "' is neither on nor off");
                target = text == "on" ? 1 : 0;
            },
            description + " [on|off]")
        ->type_name("on|off");
}

std::string moduleText(const std::string& argument, const std::string& utf8, std::size_t maxBytes) {
    // The conversion fails when a character has no Windows-1251 code. Because that set is one byte
    // per character, the byte limit below is also a character limit.
    const auto bytes = cp1251::fromUtf8(utf8);
    if (!bytes)
        throw CLI::ValidationError(argument,
                                   "holds a character Windows-1251 (the modules' character "
                                   "set) has no code for");
    if (bytes->size() > maxBytes)
        throw CLI::ValidationError(argument, "has " + std::to_string(bytes->size()) +
                                                 " characters; at most " +
                                                 std::to_string(maxBytes) + " are allowed");
    return *bytes;
}

} // namespace modctl
