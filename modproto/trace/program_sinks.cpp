// SPDX-License-Identifier: LGPL-2.1-or-later
#include "program_sinks.h"

namespace modproto {

namespace {
constinit ProgramTraceSinks sinks;
} // namespace

ProgramTraceSinks& programTraceSinks() {
    return sinks;
}

} // namespace modproto
