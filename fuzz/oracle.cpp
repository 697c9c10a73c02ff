// SPDX-License-Identifier: GPL-3.0-or-later
#include "oracle.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "modproto.h"

namespace fuzzing {

namespace {

void printBytes(const Bytes& bytes) {
    for (unsigned char c : bytes)
        std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n");
}

// Per operation: the replies taken, summed over its calls; the number of calls; and the calls
// whose result equalled their success code.
struct Counts {
    unsigned long long replies = 0, calls = 0, succeeded = 0;
};

struct Tally {
    std::map<std::string, Counts> operations;
    // Runs at program exit, because the one Tally lives as a static in theTally, and prints one
    // row per operation in name order plus a total row, but only when MODPROTO_FUZZ_TALLY is set.
    ~Tally() {
        if (!std::getenv("MODPROTO_FUZZ_TALLY")) return;
        Counts total;
        std::fprintf(stderr, "%-26s %12s %12s %12s\n", "operation", "replies", "calls",
                     "succeeded");
        for (const auto& [operation, c] : operations) {
            std::fprintf(stderr, "%-26s %12llu %12llu %12llu\n", operation.c_str(), c.replies,
                         c.calls, c.succeeded);
            total.replies += c.replies;
            total.calls += c.calls;
            total.succeeded += c.succeeded;
        }
        std::fprintf(stderr, "%-26s %12llu %12llu %12llu\n", "total", total.replies, total.calls,
                     total.succeeded);
    }
};

Tally& theTally() {
    static Tally tally;
    return tally;
}

} // namespace

void expect(bool holds, const char* operation, const char* property, const ScriptedLine& line,
            int result) {
    // On a broken property, prints the operation, the property and the result, then every
    // exchange's request and the bytes actually delivered, before aborting.
    if (holds) return;
    std::fprintf(stderr, "%s: %s (result %d)\n", operation, property, result);
    for (const Exchange& x : line.exchanges()) {
        std::fprintf(stderr, "  request  ");
        printBytes(x.request);
        std::fprintf(stderr, "  delivered");
        printBytes(x.delivered);
    }
    std::abort();
}

void tally(const char* operation, std::size_t replies, bool succeeded) {
    // operator[] creates zeroed counts the first time an operation name is seen.
    Counts& c = theTally().operations[operation];
    c.replies += replies;
    ++c.calls;
    c.succeeded += succeeded;
}

void settle(const char* operation, const ScriptedLine& line, const GuardedOutputs& out, int result,
            int expected, std::size_t requests, unsigned writableOnFailure, int success) {
    auto check = [&](bool holds, const char* what) {
        expect(holds, operation, what, line, result);
    };
    // The guards are checked before anything else and for every result, since an overrun is a
    // fault even when the call succeeds.
    check(out.guardsIntact(), "wrote past an output");
    // When the oracle expects success, the call must report `success`, for example
    // MODPROTO_RESTART_NEEDED for SetWDTValue; otherwise it must report exactly the oracle's
    // failure code.
    check(result == (expected == MODPROTO_OK ? success : expected),
          "result differs from the oracle's");
    check(line.exchanges().size() == requests, "sent another number of requests");
    if (result != success)
        for (std::size_t n = 0; n < out.count(); ++n)
            check((writableOnFailure >> n & 1) || out.untouched(n), "wrote an output on failure");
    tally(operation, line.repliesTaken(), result == success);
}

} // namespace fuzzing
