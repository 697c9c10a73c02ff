// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_io_modules.h"
#include "dcon_panel.h"
#include "modbus_panel.h"

namespace modsim {

// Any module asked for over Modbus becomes a ModbusPanel whatever its kind. Otherwise the kind
// picks the DCON class, and the Hmi and Keys kinds share DconPanel.
std::unique_ptr<Module> makeModule(const ModuleArgs& args, Clock::time_point now) {
    if (args.modbus) return std::make_unique<ModbusPanel>(args, now);
    switch (args.kind) {
    case Kind::Hmi:
    case Kind::Keys:
        return std::make_unique<DconPanel>(args, now);
    case Kind::Adc:
        return std::make_unique<DconAnalogInput>(args, now);
    case Kind::Dio:
        return std::make_unique<DconDiscreteIo>(args, now);
    case Kind::Dac:
        return std::make_unique<DconAnalogOutput>(args, now);
    }
    // Reached only for a kind value that none of the cases names; the caller then gets a null
    // pointer instead of a module.
    return nullptr;
}

} // namespace modsim
