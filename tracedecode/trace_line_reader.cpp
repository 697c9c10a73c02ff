// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracedecode/trace_line_reader.h"

#include <algorithm>

namespace tracedecode {

// Splits a stream that arrives in arbitrary chunks into newline-terminated lines. A line cut by a
// chunk edge is kept in line_ across calls. A line longer than kLongestLine is dropped whole and
// counted once in linesSkipped_.
void TraceLineReader::feed(std::string_view bytes, const LineHandler& onLine) {
    while (!bytes.empty()) {
        const std::size_t newline = bytes.find('\n');
        const bool ends = newline != std::string_view::npos;
        const std::string_view piece = bytes.substr(0, ends ? newline : bytes.size());
        // Written as a subtraction so the sum held_ + piece.size() can never wrap, and held_ stays
        // at most kLongestLine. Once skipping is set, every later piece of that line is discarded
        // until its newline.
        if (!skipping_ && piece.size() > kLongestLine - held_) {
            skipping_ = true;
            held_ = 0;
            ++linesSkipped_;
        }
        if (!skipping_) {
            if (ends && held_ == 0) {
                onLine(piece); // whole in this chunk: handed over without a copy
            } else {
                std::copy(piece.begin(), piece.end(), line_.begin() + held_);
                held_ += piece.size();
                if (ends) {
                    onLine(std::string_view(line_.data(), held_));
                    held_ = 0;
                }
            }
        }
        // With no newline, the rest waits for the next feed, held or skipped. A newline ends
        // skipping, so the next line starts fresh.
        if (!ends) return;
        skipping_ = false;
        bytes.remove_prefix(newline + 1);
    }
}

} // namespace tracedecode
