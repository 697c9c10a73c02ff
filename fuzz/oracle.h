// What both fuzz targets share: stopping on a broken property with the
// operation and its exchanges printed, and the count of replies each
// operation was fed (printed at exit when MODPROTO_FUZZ_TALLY is set).
#pragma once

#include <cstddef>

#include "scripted_line.h"

namespace fuzzing {

// Aborts (libFuzzer keeps the input as a crash) unless `holds`.
void expect(bool holds, const char* operation, const char* property, const ScriptedLine& line,
            int result);

// Counts the replies `operation` took in one call, and the calls that
// succeeded (their replies taken as data).
void tally(const char* operation, std::size_t replies, bool succeeded);

} // namespace fuzzing
