// SPDX-License-Identifier: GPL-3.0-or-later
// A listener: a line opened for reading only (listen_line.h) and the
// framing core (frame_core.h), on the monotonic clock. One thread drives
// it: wait for fd() to become readable (poll, a QSocketNotifier), call
// readAvailable(); call tick() now and then (every 50 to 100 ms) so that
// bytes waiting for a frame that will not come and requests whose reply
// will not come are given up; finish() at the end.
#pragma once

#include "buslisten/frame_core.h"
#include "buslisten/listen_line.h"

#include <memory>

namespace buslisten {

class BusListener {
public:
    // `protocol`: none to recognise it from the first frames.
    BusListener(std::unique_ptr<ListenLine> line, std::optional<Protocol> protocol);

    int fd() const { return line_->fd(); }
    const ListenLine& line() const { return *line_; }
    std::optional<Protocol> protocol() const { return core_.protocol(); }
    uint64_t bytesHeard() const { return bytesHeard_; }
    // The line has ended (a hang-up, a closed connection): nothing more comes.
    bool ended() const { return ended_; }

    // Frames what the line holds now; false once it has ended.
    bool readAvailable(Heard& out);
    void tick(Heard& out);
    void finish(Heard& out);

    // CLOCK_MONOTONIC in microseconds, the clock of the frames' times (and
    // of the library's line trace).
    static int64_t nowUs();

private:
    std::unique_ptr<ListenLine> line_;
    FrameCore core_;
    uint64_t bytesHeard_ = 0;
    bool ended_ = false;
};

} // namespace buslisten
