#include "dcon_io_modules.h"
#include "dcon_panel.h"
#include "modbus_panel.h"

namespace modsim {

std::unique_ptr<Module> makeModule(const ModuleSpec& spec, Clock::time_point now) {
    if (spec.modbus) return std::make_unique<ModbusPanel>(spec, now);
    switch (spec.kind) {
    case Kind::Hmi:
    case Kind::Keys:
        return std::make_unique<DconPanel>(spec, now);
    case Kind::Adc:
        return std::make_unique<DconAnalogInput>(spec, now);
    case Kind::Dio:
        return std::make_unique<DconDiscreteIo>(spec, now);
    case Kind::Dac:
        return std::make_unique<DconAnalogOutput>(spec, now);
    }
    return nullptr;
}

} // namespace modsim
