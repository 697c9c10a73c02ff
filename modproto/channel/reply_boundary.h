// SPDX-License-Identifier: LGPL-2.1-or-later
// ReplyBoundary: how a read knows that the reply it gathers is whole. Each
// protocol says where its replies end (DCON: the CR; MODBUS: the length the
// request implies), so a module operation stops listening as soon as its
// reply is in instead of waiting out the read window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modproto {

class ReplyBoundary {
public:
    // Looks at the `count` bytes gathered so far, of which the first
    // `checked` were already looked at by an earlier call of the same read.
    // Returns the reply's length (at most `count`) once all of it has
    // arrived, else 0.
    virtual std::size_t replyLength(const uint8_t* bytes, std::size_t count,
                                    std::size_t checked) const = 0;
    // True once the `count` bytes gathered hold a byte of the reply itself
    // (rather than, say, the echo of the request ahead of it): from then on
    // the read goes on past its window while the reply's bytes keep coming.
    virtual bool replyBegun(const uint8_t* /*bytes*/, std::size_t count) const { return count > 0; }

protected:
    ~ReplyBoundary() = default;
};

} // namespace modproto
