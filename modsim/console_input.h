// SPDX-License-Identifier: GPL-3.0-or-later
// Splits the console's standard input into command lines. Each byte is looked
// at once, however the input is cut into reads, and a line longer than
// kMaxLineLength is refused and skipped to its end: a runaway writer (a
// script without newlines, a binary piped in by mistake) costs neither
// quadratic time nor unbounded memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace modsim {

class ConsoleInput {
public:
    static constexpr std::size_t kMaxLineLength = 4096; // bytes, without the newline

    using LineHandler = std::function<void(const std::string& line)>;
    using OverlongHandler = std::function<void()>;

    ConsoleInput(LineHandler onLine, OverlongHandler onOverlong)
        : onLine_(std::move(onLine)), onOverlong_(std::move(onOverlong)) {}

    // Takes the bytes of one read: every line they complete goes to onLine,
    // and onOverlong is called once for each line found too long.
    void feed(const char* data, std::size_t size);

private:
    LineHandler onLine_;
    OverlongHandler onOverlong_;
    std::string partial_;   // the current line so far, at most kMaxLineLength bytes
    bool skipping_ = false; // inside a refused line, until its newline
};

} // namespace modsim
