// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a stream of trace records the way the bus monitor shows them: each
// record's frame decoded by its protocol, and every record tied to its
// module - a request names it, a read (which does not always name one: DCON
// ">" replies, silence) belongs to the request before it on the same port.
#pragma once

#include "frame_summary.h"
#include "frame_vocabulary.h"
#include "trace_record.h"

#include <array>

namespace tracedecode {

class TraceDecoder {
public:
    explicit TraceDecoder(const FrameVocabulary& words) : words_(words) {}

    // The summary of the next record of the stream.
    FrameSummary decode(const TraceRecord& record);
    // Forgets which module each port's last request named.
    void reset() { requestAddress_ = {}; }

private:
    const FrameVocabulary& words_;
    // Per port 1..4: the module the last request named.
    std::array<std::optional<int>, 5> requestAddress_{};
};

} // namespace tracedecode
