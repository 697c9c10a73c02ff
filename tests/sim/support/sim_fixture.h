// SPDX-License-Identifier: GPL-3.0-or-later
// A started bus with modules on it and a raw line open on its device.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "modsim/bus.h"
#include "raw_line.h"

namespace simtest {

// One request and the reply it must bring ("" for silence).
struct Exchange {
    std::string request;
    std::string reply;
};

class SimBus {
public:
    SimBus(std::initializer_list<const char*> specs, int baud = 9600) {
        for (const char* spec : specs)
            ids.push_back(bus.addModule(spec));
        bus.start();
        line = std::make_unique<RawLine>(bus.devicePath(), baud);
    }
    // Runs the exchanges in order, each request framed as a DCON line.
    void expectDcon(const std::vector<Exchange>& table) {
        for (const auto& [request, reply] : table)
            EXPECT_EQ(line->ask(dconLine(request)), reply.empty() ? "" : dconLine(reply))
                << "request " << request;
    }
    void expectRtu(const std::vector<Exchange>& table) {
        for (const auto& [request, reply] : table)
            EXPECT_EQ(hex(line->ask(rtu(request))), hex(reply.empty() ? "" : rtu(reply)))
                << "request " << hex(request);
    }

    modsim::Bus bus;
    std::vector<modsim::Bus::ModuleId> ids;
    std::unique_ptr<RawLine> line;
};

} // namespace simtest
