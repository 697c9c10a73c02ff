// SPDX-License-Identifier: LGPL-2.1-or-later
// TraceWriter: one descriptor that trace records go to (a file, a pipe, a
// socket), written without ever blocking an exchange. A record that does not
// fit is dropped and counted, and the count goes out as a record of its own
// ("<time> <port> ! dropped <count>") before the next record that fits. A
// stream or file that takes part of a record gets the rest first next time,
// so a reader never sees a line cut in two. A sink whose reader has gone
// (EPIPE) is given up without a SIGPIPE reaching the host. Nothing is
// allocated per record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modproto {

class TraceWriter {
public:
    // A record is written in one go and stays below PIPE_BUF (4096), so
    // records from several writers on one pipe never interleave.
    static constexpr std::size_t kRecordMax = 4000;

    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Takes over `fd` (closed when the writer lets it go); -1 lets go.
    void attach(int fd);
    bool active() const { return sink_ >= 0; }

    // One finished record of `length` bytes, ended by '\n'; its first
    // `prefixLength` bytes ("<time> <port> ") start the dropped-count record
    // when one is owed.
    void write(const char* record, std::size_t length, std::size_t prefixLength);

    // Records lost to a full sink and not yet reported.
    uint64_t droppedCount() const { return dropped_; }

    // A duplicate of the host's `fd`, made non-blocking, close-on-exec, for
    // attach(); -1 when `fd` is not open for writing. The duplicate shares the
    // host's file status, so O_NONBLOCK holds for the host's end too, which
    // only the library writes to.
    static int duplicate(int fd);
    // The descriptor for MODPROTO_TRACE's value (a path, or "fd:N"); -1 when
    // it names no usable sink.
    static int openNamed(const char* value);

private:
    enum class SinkKind { Stream, Socket, File };

    // What an earlier short write left, then `text`; false when the record
    // could not go out whole (it is then dropped, or, when a part of it went
    // out, the rest is kept for the next time).
    bool put(const char* text, std::size_t length);
    bool flushPending();
    long writeOnce(const char* text, std::size_t length);

    int sink_ = -1;
    SinkKind kind_ = SinkKind::Stream;
    uint64_t dropped_ = 0;
    char pending_[kRecordMax] = {}; // the tail of a record a stream took only in part
    std::size_t pendingLength_ = 0;
};

} // namespace modproto
