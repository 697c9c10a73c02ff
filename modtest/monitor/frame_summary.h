// What a protocol decoder of the bus monitor makes of one frame.
#pragma once

#include <QString>
#include <optional>

enum class FrameDirection { Sent, Received };

struct FrameSummary {
    QString text;               // the monitor's "Разбор" column
    std::optional<int> address; // the module the frame names, when it names one
};
