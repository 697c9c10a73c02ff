// SPDX-License-Identifier: LGPL-2.1-or-later
// The trace sinks a program sets for itself through modproto_ext.h (a
// callback, a descriptor): one set for the whole process, serving every port
// beside each port's own MODPROTO_TRACE sink.
#pragma once

#include "modproto_ext.h"
#include "trace_writer.h"

namespace modproto {

struct ProgramTraceSinks {
    modproto_trace_callback callback = nullptr;
    void* user = nullptr;
    TraceWriter descriptor;

    bool active() const { return callback != nullptr || descriptor.active(); }
};

// The process's one set (the library has one caller at a time).
ProgramTraceSinks& programTraceSinks();

} // namespace modproto
