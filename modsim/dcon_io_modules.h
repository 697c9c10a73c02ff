// SPDX-License-Identifier: GPL-3.0-or-later
// DCON firmware of the I/O modules: the analog input module (adc) with its
// setpoint-driven intelligent mode, the discrete I/O module (dio) and the
// analog output module (dac).
#pragma once

#include "dcon_module.h"

namespace modsim {

class DconAnalogInput : public DconModule {
public:
    using DconModule::DconModule;
    void tick(Clock::time_point now) override;

protected:
    std::optional<std::string> command(char lead, std::string_view cmd,
                                       Clock::time_point now) override;

private:
    std::optional<std::string> intellect(std::string_view cmd);
    int16_t read(int channel, Clock::time_point now);
};

class DconDiscreteIo : public DconModule {
public:
    using DconModule::DconModule;

protected:
    std::optional<std::string> command(char lead, std::string_view cmd,
                                       Clock::time_point now) override;

private:
    uint32_t levels() const;
};

class DconAnalogOutput : public DconModule {
public:
    using DconModule::DconModule;

protected:
    std::optional<std::string> command(char lead, std::string_view cmd,
                                       Clock::time_point now) override;
    void onRestart() override { s_.dacOutput.fill(0); }
};

} // namespace modsim
