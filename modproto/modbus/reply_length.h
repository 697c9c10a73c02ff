// Where a MODBUS reply ends. RTU frames carry no end marker the master can
// rely on (the inter-frame silence is lost in USB converters and drivers),
// so the length is worked out from the request, the way libmodbus does it:
// the function and the quantity asked for fix it, and where they do not
// (Report Slave ID) the byte count the reply carries does. An exception
// reply is 5 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "channel/reply_boundary.h"

namespace modproto::modbus {

// The length of the normal reply to `request` (address, function, data; no
// CRC needed), CRC included; 0 when only the reply's own byte count tells.
std::size_t replyLengthFor(const uint8_t* request, std::size_t length);

class ExpectedReply final : public ReplyBoundary {
public:
    static constexpr std::size_t kExceptionLength = 5;

    // `request` must outlive the read.
    ExpectedReply(const uint8_t* request, std::size_t length);

    // Whole when the reply answers the request's function (or is an
    // exception), has reached its length and ends in its CRC. A frame that
    // fails the CRC there may still turn out longer (a module that sends
    // more than the request implies): the first longer length that checks
    // out ends it. A frame of another function has no known end: only the
    // window closes it.
    std::size_t replyLength(const uint8_t* bytes, std::size_t count,
                            std::size_t checked) const override;

private:
    uint8_t function_;
    std::size_t normalLength_;
};

} // namespace modproto::modbus
