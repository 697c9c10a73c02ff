// SPDX-License-Identifier: GPL-3.0-or-later
// Whole exchanges against simulated modules at several listening windows:
// an answered operation ends at its reply, so the window only bounds it, and
// the rate the oscilloscope can reach. Run with the wire time emulated, a
// reply also pays for its bytes on the line; a window (the port's read
// time-out) shorter than that misses it. exchange_speed sets the figures
// against the wire limit and libmodbus.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "modproto.h"
#include "modsim/bus.h"
#include "pty_peer.h"

namespace {

struct SimulatedBus {
    SimulatedBus(bool wireTime, const char* spec, int protocol, int32_t baud, int timeoutMs)
        : bus([wireTime] {
              modsim::BusOptions options;
              options.wireTime = wireTime;
              return options;
          }()) {
        bus.addModule(spec);
        bus.start();
        setenv("MODPROTO_COM1", bus.devicePath().c_str(), 1);
        ProtocolSwitch(protocol);
        ProtocolInit();
        int32_t r = -1;
        handle = OpenPort(1, baud, 8, 0, 1, timeoutMs, &r);
        ok = r == 0;
    }
    ~SimulatedBus() {
        int32_t r;
        ClosePort(handle, &r);
        ProtocolDone();
        bus.stop();
    }
    modsim::Bus bus;
    modproto_handle handle = 0;
    bool ok = false;
};

// One analog read of 8 channels per iteration; arg 0: window in ms,
// arg 1: wire time emulated. "missed" is the share of reads whose reply did
// not arrive within the window.
void BM_DconReadAnalog(benchmark::State& state) {
    const int window = static_cast<int>(state.range(0));
    SimulatedBus sim(state.range(1) != 0, "adc@2:115200", 1, 115200, window);
    if (!sim.ok) return state.SkipWithError("port did not open");
    int16_t values[8];
    uint8_t count = 0;
    int64_t missed = 0;
    for (auto _ : state) {
        int32_t r = -1;
        TADCReadAnalog(sim.handle, 2, values, 0, 7, &count, 0, &r);
        missed += r != 0; // a window too short for the reply
    }
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["missed"] =
        benchmark::Counter(static_cast<double>(missed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DconReadAnalog)
    ->ArgsProduct({{2, 5, 10, 20, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A MODBUS LCD line write at 19200 bit/s with a 20 ms window (geometry known
// after the first call); arg 0: wire time emulated.
void BM_ModbusWriteLcd(benchmark::State& state) {
    SimulatedBus sim(state.range(0) != 0, "hmi@7:19200,modbus", 2, 19200, 20);
    if (!sim.ok) return state.SkipWithError("port did not open");
    int64_t missed = 0;
    for (auto _ : state) {
        int32_t r = -1;
        HMIWriteLcd(sim.handle, 7, 0, 1, "Benchmark line 12345", 0, &r);
        missed += r != 0;
    }
    state.counters["missed"] =
        benchmark::Counter(static_cast<double>(missed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ModbusWriteLcd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
