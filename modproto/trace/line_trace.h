// SPDX-License-Identifier: LGPL-2.1-or-later
// LineTrace: a record of every frame a port sends and every read it makes,
// written as text lines to the sink named by MODPROTO_TRACE when the port was
// opened (a file path, appended to, or "fd:N", a descriptor the host process
// opened, typically the write end of a pipe).
//
// One record per line, fields separated by one space:
//
//   <time> <port> > <protocol> <result> <hex bytes>   a frame written
//   <time> <port> < <protocol> <result> <hex bytes>   a read that got bytes
//   <time> <port> < <protocol> <result> silence       a read that got none
//   <time> <port> ! dropped <count>                   records lost before this one
//
//   <time>      CLOCK_MONOTONIC seconds with 6 decimals ("1234.567890")
//   <port>      COM1..COM4
//   <protocol>  DCON or MODBUS
//   <result>    the step's result code: 0 or 16 for a write; 0, 17 or 19 for
//               a read (17 comes with "silence", or, on a port with echo
//               suppression, with the echo alone), 18 for an echo that
//               differed or stopped short
//   <hex bytes> two upper-case digits per byte, as they went out or came
//               in (checksum and CRC included); a frame longer than
//               kBytesShown ends in "+N", N bytes not shown
//
// Writing never blocks an exchange nor changes its outcome: the sink is
// non-blocking; a record that does not fit is dropped and counted, and the
// count goes out as its own record as soon as there is room. A sink whose
// reader has gone (EPIPE) is given up without a SIGPIPE reaching the host.
// With no sink each hook costs one branch; nothing is allocated per record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modproto {

class LineTrace {
public:
    static constexpr const char* kVariable = "MODPROTO_TRACE";
    // A record is written in one go and stays below PIPE_BUF (4096), so
    // records from several writers on one pipe never interleave.
    static constexpr std::size_t kBytesShown = 1024;
    // The most one read gathers: 349 bytes, after the echo of a request of
    // up to 350 bytes on a line with echo suppression on.
    static constexpr std::size_t kWindowMax = 349 + 350;

    LineTrace() = default;
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    // Called at every successful open: follows MODPROTO_TRACE as it is now
    // (unset, empty or unusable: no trace). `port` 1..4; `protocol` a static
    // text ("DCON", "MODBUS").
    void attach(uint8_t port, const char* protocol);
    bool active() const { return sink_ >= 0; }

    // A frame was written, with the write's result.
    void sent(const uint8_t* bytes, std::size_t length, int32_t result) {
        if (sink_ >= 0) recordFrame('>', bytes, length, result);
    }
    // A read's bytes as they came (before a checksum or CRC is stripped)...
    void heard(const uint8_t* bytes, std::size_t length) {
        if (sink_ >= 0) keepHeard(bytes, length);
    }
    // ...and the read's result once the protocol has judged them.
    void readEnded(int32_t result) {
        if (sink_ >= 0) recordFrame('<', heard_, heardLength_, result);
    }

    // Records lost to a full sink and not yet reported.
    uint64_t droppedCount() const { return dropped_; }

private:
    enum class SinkKind { Stream, Socket, File };

    void detach();
    void keepHeard(const uint8_t* bytes, std::size_t length);
    void recordFrame(char direction, const uint8_t* bytes, std::size_t length, int32_t result);
    // Writes one finished record, the dropped count first when one is owed.
    void emit(const char* text, std::size_t length);
    // Writes what an earlier short write left, then `text`; false when the
    // record could not go out whole (it is then dropped, or, when a part of
    // it went out, the rest is kept for the next time).
    bool put(const char* text, std::size_t length);
    bool flushPending();
    long writeOnce(const char* text, std::size_t length);
    std::size_t startRecord(char* line);

    int sink_ = -1;
    SinkKind kind_ = SinkKind::Stream;
    char port_[5] = "COM0";
    const char* protocol_ = "";
    uint64_t dropped_ = 0;
    uint8_t heard_[kWindowMax] = {};
    std::size_t heardLength_ = 0;
    char line_[4000] = {};
    char pending_[4000] = {}; // the tail of a record a stream took only in part
    std::size_t pendingLength_ = 0;
};

} // namespace modproto
