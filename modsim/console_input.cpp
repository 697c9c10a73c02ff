// SPDX-License-Identifier: GPL-3.0-or-later
#include "console_input.h"

#include <cstring>

namespace modsim {

void ConsoleInput::feed(const char* data, std::size_t size) {
    const char* const end = data + size;
    // Each pass handles one piece up to a newline, or up to the end of the read.
    while (data < end) {
        const auto* newline =
            static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        const char* pieceEnd = newline ? newline : end;
        const auto piece = static_cast<std::size_t>(pieceEnd - data);
        if (!skipping_) {
            // A line is kept only while its total stays within kMaxLineLength. With 4000 bytes
            // held, a further 200 refuse the line: onOverlong fires once and the rest is skipped
            // up to its newline.
            if (partial_.size() + piece <= kMaxLineLength) {
                partial_.append(data, piece);
            } else {
                partial_.clear();
                skipping_ = true;
                onOverlong_();
            }
        }
        // With no newline, the partial line carries over to the next feed.
        if (!newline) return;
        if (!skipping_) onLine_(partial_);
        partial_.clear();
        // A newline always ends skipping, so the next line starts fresh.
        skipping_ = false;
        data = newline + 1;
    }
}

} // namespace modsim
