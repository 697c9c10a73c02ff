// SPDX-License-Identifier: GPL-3.0-or-later
// How a run ends before its work is done: a signal (SIGINT, SIGTERM, SIGHUP)
// or standard output that no longer takes what is written (a reader that
// went away; SIGPIPE is ignored so that this is an error, not a death). The
// run stops at the next point where it can - between two exchanges, in a
// wait - and closes its line the normal way, which removes the line's lock
// file. A signal is then raised again, so the caller sees how the run ended.
#pragma once

#include <chrono>

namespace modctl {

// Catches SIGINT, SIGTERM and SIGHUP (once each: a second one of them acts
// as it would without modctl) and ignores SIGPIPE.
void installTerminationHandlers();

// The signal that asked the run to end; 0 when none did.
int terminationSignal();
// Standard output refused a write.
bool outputFailed();
// Either of the two: the run is to end.
inline bool stopRequested() {
    return terminationSignal() != 0 || outputFailed();
}

// Waits until `deadline`; false, at once, when the run is to end.
bool waitUntil(std::chrono::steady_clock::time_point deadline);

// Once the line is closed: ends the process by the signal that stopped the
// run, as if modctl had not caught it. Returns when no signal did.
void endBySignal();

} // namespace modctl
