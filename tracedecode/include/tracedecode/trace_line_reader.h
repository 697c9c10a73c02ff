// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts a byte stream of trace records into lines, whatever the size of the
// chunks it comes in. The library writes each record in one piece below
// PIPE_BUF, so a line longer than kLongestLine is nothing it wrote: such a
// line is skipped to its newline without being stored, and counted. The
// reader holds at most kLongestLine bytes, and looks at every byte once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace tracedecode {

class TraceLineReader {
public:
    // The longest line taken, its newline not counted.
    static constexpr std::size_t kLongestLine = 4096;
    using LineHandler = std::function<void(std::string_view line)>;

    // Hands every line `bytes` completes to `onLine`, without its newline;
    // the start of an unfinished one is kept for the next chunk.
    void feed(std::string_view bytes, const LineHandler& onLine);

    // Bytes of an unfinished line held now (at most kLongestLine).
    std::size_t heldBytes() const { return held_; }
    // Lines passed over for their length (one counted as soon as it is
    // known to be too long, whether or not its newline ever comes).
    uint64_t linesSkipped() const { return linesSkipped_; }

private:
    std::array<char, kLongestLine> line_{};
    std::size_t held_ = 0;
    bool skipping_ = false; // inside an over-long line, until its newline
    uint64_t linesSkipped_ = 0;
};

} // namespace tracedecode
