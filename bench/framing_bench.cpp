// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of sealing and opening DCON frames: paid on every exchange, so it must
// stay negligible beside the line time.
#include <benchmark/benchmark.h>

#include <cstring>

#include "dcon/checksum.h"

namespace {

void BM_DconAddChecksum(benchmark::State& state) {
    // The longest DCON request: an LCD line of 20 characters.
    static const char kRequest[] = "$01T005ABCDEFGHIJKLMNOPQRST\r";
    uint8_t frame[sizeof kRequest + 2];
    for (auto _ : state) {
        std::memcpy(frame, kRequest, sizeof kRequest - 1);
        benchmark::DoNotOptimize(modproto::dcon::addChecksum(frame, sizeof kRequest - 1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DconAddChecksum);

void BM_DconVerifyChecksum(benchmark::State& state) {
    static const char kReply[] = "!01HMI60\r";
    uint8_t reply[sizeof kReply];
    for (auto _ : state) {
        std::memcpy(reply, kReply, sizeof kReply - 1);
        std::size_t n = sizeof kReply - 1;
        benchmark::DoNotOptimize(modproto::dcon::verifyChecksum(reply, n));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DconVerifyChecksum);

} // namespace
