// SPDX-License-Identifier: GPL-3.0-or-later
// Byte streams as a line carries them, for the framing core's tests: frames
// placed on a timeline at the line's pace, then handed to a FrameCore the
// way a reader would get them - byte by byte as they arrive, in chunks cut
// anywhere, or in the random bursts of a USB adapter.
#pragma once

#include <buslisten/frame_core.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace listentest {

// A MODBUS RTU frame: the bytes given, then their CRC.
std::string rtu(std::initializer_list<int> bytes);
// A DCON line: the body, its checksum when `withChecksum`, then CR.
std::string dcon(const std::string& body, bool withChecksum = false);

class Stream {
public:
    explicit Stream(int32_t baud) : characterUs_(10'000'000 / baud) {}

    // Bytes on the line `pauseUs` after the previous ones ended.
    Stream& add(const std::string& bytes, int64_t pauseUs);
    // A frame 2 ms after the previous one (a turnaround or the master's pause).
    Stream& then(const std::string& bytes) { return add(bytes, 2000); }

    const std::string& bytes() const { return bytes_; }
    int64_t characterUs() const { return characterUs_; }
    // When byte `i` has fully arrived.
    int64_t endOf(std::size_t i) const { return ends_[i]; }
    int64_t end() const { return ends_.empty() ? 0 : ends_.back(); }

private:
    int64_t characterUs_;
    std::string bytes_;
    std::vector<int64_t> ends_;
};

// What a core makes of `stream`, fed as described, then finished.
buslisten::Heard feedBytewise(const Stream& stream, const buslisten::FramingOptions& options);
buslisten::Heard feedSplitAt(const Stream& stream, std::size_t at,
                             const buslisten::FramingOptions& options);
// Bursts of up to 1 to 64 bytes, each handed over when it is full or 0 to
// 10 ms after its first byte arrived, as a USB adapter's latency timer does.
buslisten::Heard feedInBursts(const Stream& stream, std::mt19937& random,
                              const buslisten::FramingOptions& options);

// One frame as text for comparisons: role, bytes in hex, module,
// function or command, check, the request a reply answers.
std::string describe(const buslisten::HeardFrame& frame);
std::vector<std::string> describeAll(const buslisten::Heard& heard);

} // namespace listentest
