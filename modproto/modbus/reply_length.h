// SPDX-License-Identifier: LGPL-2.1-or-later
// Where a MODBUS reply ends. RTU frames carry no end marker the master can
// rely on (the inter-frame silence is lost in USB converters and drivers),
// so the length is worked out the way libmodbus does it: a reply that
// carries a byte count (reads, Report Slave ID) ends where that count says;
// the others have the length their function fixes. An exception reply is 5
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "channel/reply_boundary.h"

namespace modproto::modbus {

// The length, CRC included, of the normal reply to a request (address,
// function, data; no CRC needed). `length` is 0 when only the reply's own
// byte count tells; `alternative`, when not 0, is a second form the reply
// may take.
struct ReplyLength {
    std::size_t length = 0;
    std::size_t alternative = 0;
};
ReplyLength replyLengthFor(const uint8_t* request, std::size_t length);

// The data bytes a read request asks for (its quantity of bits packed eight
// to a byte, or of registers two bytes each); 0 for requests that are not
// reads.
std::size_t dataBytesAsked(const uint8_t* request, std::size_t length);

class ExpectedReply final : public ReplyBoundary {
public:
    static constexpr std::size_t kExceptionLength = 5;

    // `request` is read here only.
    ExpectedReply(const uint8_t* request, std::size_t length);

    // Whole when the reply answers the request's function (or is an
    // exception), has reached its length and ends in its CRC there. Any
    // other frame - another function's, one that runs on past its length (two
    // frames together, a converter's echo of the request), or one garbled -
    // is left to the window and judged whole, as before, when it closes.
    std::size_t replyLength(const uint8_t* bytes, std::size_t count,
                            std::size_t checked) const override;

private:
    uint8_t function_;
    ReplyLength normal_;
};

} // namespace modproto::modbus
