// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/bus_listener.h"

#include <time.h>

namespace buslisten {

namespace {

// The framing takes the line's speed and bits per character, from which the line's timing follows,
// and passes the protocol through unchanged: none leaves the core to recognise it from the frames.
FramingOptions framingFor(const ListenLine& line, std::optional<Protocol> protocol) {
    FramingOptions options;
    options.protocol = protocol;
    options.baud = line.settings().baud;
    options.bitsPerCharacter = line.settings().bitsPerCharacter();
    // A network line's bytes arrive as its packets do: their times show
    // nothing of the silences on the serial line behind it.
    options.measureGaps = line.kind() == ListenLine::Kind::LocalDevice;
    return options;
}

} // namespace

// line_ is declared before core_, so it already holds the line when framingFor reads it through
// *line_.
BusListener::BusListener(std::unique_ptr<ListenLine> line, std::optional<Protocol> protocol)
    : line_(std::move(line)), core_(framingFor(*line_, protocol)) {}

int64_t BusListener::nowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds become microseconds and the nanoseconds are cut down to whole microseconds: 2
    // s and 1 500 999 ns give 2 001 500.
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

bool BusListener::readAvailable(Heard& out) {
    if (ended_) return false;
    char chunk[4096];
    for (;;) {
        // Reads until nothing more is waiting: 0 returns true with the line still open; a negative
        // count ends it for good, so every later call returns false at once.
        const long n = line_->read(chunk, sizeof chunk);
        if (n == 0) return true;
        if (n < 0) {
            ended_ = true;
            return false;
        }
        bytesHeard_ += static_cast<uint64_t>(n);
        // Each chunk gets the time it was read rather than the times its bytes arrived.
        core_.feed(std::string_view(chunk, static_cast<std::size_t>(n)), nowUs(), out);
    }
}

void BusListener::tick(Heard& out) {
    core_.advance(nowUs(), out);
}

void BusListener::finish(Heard& out) {
    core_.finish(out);
}

} // namespace buslisten
