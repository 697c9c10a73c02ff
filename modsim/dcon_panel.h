// SPDX-License-Identifier: GPL-3.0-or-later
// DCON firmware of the operator panel (hmi) and of the keypad module (keys,
// the keyboard part of a panel without display or discrete lines).
#pragma once

#include "dcon_module.h"

namespace modsim {

class DconPanel : public DconModule {
public:
    using DconModule::DconModule;

protected:
    std::optional<std::string> command(char lead, std::string_view cmd,
                                       Clock::time_point now) override;

private:
    bool hasDisplay() const { return s_.args.kind == Kind::Hmi; }
    std::optional<std::string> keyboardAndSound(std::string_view cmd);
    std::optional<std::string> display(std::string_view cmd);
    std::optional<std::string> userCharacters(std::string_view cmd);
    std::optional<std::string> backlight(std::string_view cmd);
    std::optional<std::string> discrete(char lead, std::string_view cmd);
};

} // namespace modsim
