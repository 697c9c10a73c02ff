// SPDX-License-Identifier: GPL-3.0-or-later
// The moving signal of an analog input channel: each channel its own
// deterministic wave (shape, period, amplitude, offset) plus a little noise,
// so an oscilloscope shows sixteen distinguishable traces.
#pragma once

#include <cstdint>

namespace modsim {

// The reading of `channel` (0..15) `seconds` after the module started, within
// -9999..9999 like every value the module reports.
int16_t analogSignal(int channel, double seconds);

} // namespace modsim
