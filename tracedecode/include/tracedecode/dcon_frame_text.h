// SPDX-License-Identifier: GPL-3.0-or-later
// The reading of a DCON frame: the module it names, the command (requests)
// or the verdict (replies), the data, and whether the frame carries a right
// checksum. A frame carries one when the two characters before its CR are
// the upper-case hexadecimal sum of the bytes before them; a frame recorded
// with 19 (a read the library failed so, a request a listener heard so) had
// a wrong one.
#pragma once

#include "frame_summary.h"
#include "frame_vocabulary.h"

#include <string_view>

namespace tracedecode {

FrameSummary describeDconFrame(std::string_view bytes, FrameDirection direction, int readResult,
                               const FrameVocabulary& words);

} // namespace tracedecode
