// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope's rate label: acquisition cycles per second of a batch,
// measured on a monotonic clock over the batch's real duration.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// "SPS: " and the rate of `points` cycles read in `elapsedNs` nanoseconds,
// to a tenth and without trailing zeros (100 in 2 s: "SPS: 50"); nothing
// when no time was measured.
std::optional<QString> rateText(int points, int64_t elapsedNs);
