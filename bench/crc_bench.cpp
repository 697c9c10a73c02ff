// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-16 is computed bit by bit on every MODBUS frame in and out; the
// longest frame (an LCD write of 80 cells) shows its worst case.
#include <benchmark/benchmark.h>

#include <array>

#include "modbus/crc.h"

namespace {

void BM_ModbusCrc(benchmark::State& state) {
    std::array<uint8_t, 256> frame{};
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7);
    const auto length = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(modproto::modbus::crc16(frame.data(), length));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
}
BENCHMARK(BM_ModbusCrc)->Arg(8)->Arg(167)->Arg(256);

} // namespace
