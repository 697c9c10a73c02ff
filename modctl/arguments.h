// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line arguments with the checks the tool makes before anything is
// sent: whole numbers (decimal, or hexadecimal after "0x") within a range,
// on/off switches, texts that must fit Windows-1251. A bad value fails the
// parse with a message that names the argument and what it allows.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modctl {

// "12" or "0x0C" -> 12; nullopt for anything else (signs allowed on decimals).
std::optional<long long> parseWholeNumber(std::string_view text);

// Adds an option ("--name") or a positional ("NAME") whose value is a whole
// number in [min, max], stored into `target` during the parse.
template <typename T>
CLI::Option* addNumber(CLI::App& app, const std::string& name, T& target, long long min,
                       long long max, const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [&target, name, min, max](const std::string& text) {
                const auto value = parseWholeNumber(text);
                if (!value || *value < min || *value > max)
                    throw CLI::ValidationError(name, "'" + text + "' is not a whole number from " +
                                                         std::to_string(min) + " to " +
                                                         std::to_string(max) +
                                                         " (decimal, or hexadecimal after 0x)");
                target = static_cast<T>(*value);
            },
            description + " [" + std::to_string(min) + ".." + std::to_string(max) + "]")
        ->type_name("N");
}

// Adds a positional "on|off" argument stored as 1 or 0.
CLI::Option* addOnOff(CLI::App& app, const std::string& name, uint8_t& target,
                      const std::string& description);

// The Windows-1251 bytes of a command-line text; fails the parse naming the
// argument when a character has no Windows-1251 byte or the bytes exceed
// `maxBytes`.
std::string moduleText(const std::string& argument, const std::string& utf8, std::size_t maxBytes);

} // namespace modctl
