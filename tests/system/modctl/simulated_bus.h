// SPDX-License-Identifier: GPL-3.0-or-later
// modctl on a bus of simulated modules: the bus started in the test's
// process, modctl run against its device with a lock folder of the test's
// own.
#pragma once

#include "scoped_lock_folder.h"
#include "tool_run.h"

#include <modsim/bus.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace modctltest {

// Long enough for the simulator's answer on a machine busy with other tests.
inline const std::string kTimeout = "300";

class SimulatedBus {
public:
    explicit SimulatedBus(std::initializer_list<const char*> specs) {
        for (const char* spec : specs)
            bus.addModule(spec);
        bus.start();
    }
    // The arguments that put modctl on this bus with the line at `baud`.
    std::vector<std::string> line(std::vector<std::string> args,
                                  const std::string& baud = "9600") const {
        args.insert(args.begin(),
                    {"--port", bus.devicePath(), "--baud", baud, "--timeout", kTimeout});
        return args;
    }
    ToolRun run(std::vector<std::string> args, const std::string& baud = "9600") const {
        return runModctl(line(std::move(args), baud));
    }
    modsim::ModuleState state(uint8_t address) const { return bus.state(bus.find(address)); }

    testsupport::ScopedLockFolder locks;
    modsim::Bus bus;
};

} // namespace modctltest
