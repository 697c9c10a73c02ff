// SPDX-License-Identifier: GPL-3.0-or-later
// What both fuzz targets share: stopping on a broken property with the
// operation and its exchanges printed, the properties every call must have,
// and the count of replies each operation was fed (printed at exit when
// MODPROTO_FUZZ_TALLY is set).
#pragma once

#include <cstddef>

#include "guarded_outputs.h"
#include "scripted_line.h"

namespace fuzzing {

// Aborts (libFuzzer keeps the input as a crash) unless `holds`.
void expect(bool holds, const char* operation, const char* property, const ScriptedLine& line,
            int result);

// What every call must have done, against what the oracle expects: its
// outputs' guards intact, the oracle's result (`success` standing for 0 where
// an operation succeeds with another code), `requests` requests sent, and on
// failure no output written except those with bit n set in
// `writableOnFailure`, which the header lets a failing call write. Then the
// call is tallied.
void settle(const char* operation, const ScriptedLine& line, const GuardedOutputs& out, int result,
            int expected, std::size_t requests, unsigned writableOnFailure, int success);

// Counts the replies `operation` took in one call, and the calls that
// succeeded (their replies taken as data).
void tally(const char* operation, std::size_t replies, bool succeeded);

} // namespace fuzzing
