// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of repeated runs of one case, in milliseconds, and their summary:
// shared by the benchmarks that print tables. Medians, so a busy machine's
// stray delays do not decide them.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

inline double median(const std::vector<double>& values) {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

// Times of one case (an exchange, a program run), in milliseconds.
struct Samples {
    std::vector<double> ms;
    int failed = 0;

    void time(const std::function<bool()>& exchange) {
        const auto start = Clock::now();
        const bool ok = exchange();
        ms.push_back(Milliseconds(Clock::now() - start).count());
        failed += !ok;
    }
    double mean() const {
        double sum = 0;
        for (double m : ms)
            sum += m;
        return ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    }
    double median() const { return bench::median(ms); }
};

} // namespace bench
