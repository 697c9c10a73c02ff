// Timings of repeated runs of one case, in milliseconds, and their summary:
// shared by the benchmarks that print tables.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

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
    double median() const {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }
};

} // namespace bench
