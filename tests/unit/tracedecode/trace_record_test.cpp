// SPDX-License-Identifier: GPL-3.0-or-later
// A record's time: seconds and six decimals, taken as int64 microseconds up
// to the largest such value and refused past it.
#include <tracedecode/trace_record.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

std::optional<int64_t> timeOf(const std::string& time) {
    const auto record = tracedecode::parseTraceRecord(time + " COM1 > DCON 0 41");
    return record ? std::optional<int64_t>(record->timeUs) : std::nullopt;
}

} // namespace

TEST(TraceRecordTime, TakenUpToTheInt64LimitAndRefusedPastIt) {
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    const struct {
        const char* time;
        std::optional<int64_t> us;
    } rows[] = {
        {"0.000000", 0},
        {"12.000001", 12000001},
        {"9223372036854.775807", kLargest},
        {"9223372036854.775808", std::nullopt},
        {"9223372036854.999999", std::nullopt},
        {"9223372036855.000000", std::nullopt},
        {"9223372036854775807.000000", std::nullopt},
        {"99999999999999999999.000000", std::nullopt},
        {"-1.000000", std::nullopt},
        {"1.-00001", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(timeOf(row.time), row.us);
    }
}
