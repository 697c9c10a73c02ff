// SPDX-License-Identifier: GPL-3.0-or-later
// What a protocol decoder makes of one frame.
#pragma once

#include <optional>
#include <string>

namespace tracedecode {

enum class FrameDirection { Sent, Received };

struct FrameSummary {
    std::string text;           // UTF-8, in the words of the vocabulary given
    std::optional<int> address; // the module the frame names, when it names one
};

} // namespace tracedecode
