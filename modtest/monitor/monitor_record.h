// SPDX-License-Identifier: GPL-3.0-or-later
// A record as the bus monitor keeps it: the line trace's record exactly as
// the shared decoder parsed it (tracedecode/trace_record.h), or as the bus
// listener made it of a frame it heard, and what listening adds to it: the
// line's name as the user gave it, the module the listener tied the frame
// to, and for a reply the time since its request.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <tracedecode/trace_record.h>

struct MonitorRecord {
    tracedecode::TraceRecord trace;
    QString line; // empty for the program's own line
    std::optional<int> address;
    std::optional<qint64> responseUs;
};
