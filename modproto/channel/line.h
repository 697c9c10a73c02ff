// SPDX-License-Identifier: LGPL-2.1-or-later
// Line: what an exchange needs of the serial line - whether a handle is the
// line's own, a frame out, a listening window in, stale input dropped. The
// port record (TSerialChannel) is the line of every real exchange, over a
// local device or a network connection alike (line_transport.h); a test or
// a fuzzer may lend a protocol a scripted one instead (TSerialProtocol::
// lendLine), so replies reach the decoders without a device in between.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reply_boundary.h"

namespace modproto {

class Line {
public:
    // True when `h` is this line's open handle.
    virtual bool owns(intptr_t h) const = 0;
    // Whole-frame write: 0, 16 when fewer bytes went out, 15 when the line
    // was lost (it then no longer owns its handle).
    virtual int32_t write(const uint8_t* data, std::size_t length) = 0;
    // One listening window; the number of bytes read (0..capacity).
    virtual std::size_t read(uint8_t* buffer, std::size_t capacity) = 0;
    // The same window, ended once `boundary` finds a whole reply; the
    // reply's length, or everything that arrived when the window closed.
    virtual std::size_t readReply(uint8_t* buffer, std::size_t capacity,
                                  const ReplyBoundary& boundary) = 0;
    // Drops every byte that has arrived and not been read.
    virtual void discardInput() = 0;
    // The exchange just read got no complete, sound reply: when a reply had
    // begun, the rest of it may still be on its way, and the module's own
    // answer may yet come late, so the next discardInput() first waits for
    // both (serial_channel.h). A scripted line has nothing late to wait for.
    virtual void replyFailed() {}

protected:
    ~Line() = default;
};

} // namespace modproto
