// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracedecode/trace_decoder.h"

#include "tracedecode/dcon_frame_text.h"
#include "tracedecode/modbus_frame_text.h"

#include <modproto.h>

namespace tracedecode {

// The frame lambda runs only for Sent and Received records. Any protocol other than Modbus, None
// included, is read as DCON.
FrameSummary TraceDecoder::decode(const TraceRecord& record) {
    const auto frame = [&] {
        const auto direction = record.kind == TraceRecord::Kind::Sent ? FrameDirection::Sent
                                                                      : FrameDirection::Received;
        if (record.protocol == TraceRecord::Protocol::Modbus)
            return describeModbusFrame(record.bytes, direction, words_);
        return describeDconFrame(record.bytes, direction, record.result, words_);
    };
    // The modulo keeps any port value inside the five slots, and ports 1..4 each keep their own
    // slot.
    auto& requestAddress = requestAddress_[static_cast<std::size_t>(record.port) % 5];
    FrameSummary summary;
    switch (record.kind) {
    // Dropped and Unframed records return at once: they get no address, no not-shown or result
    // suffix, and they leave the port's stored address unchanged.
    case TraceRecord::Kind::Dropped:
        summary.text = words_.dropped + std::to_string(record.dropped);
        return summary;
    case TraceRecord::Kind::Unframed:
        summary.text = words_.unframed;
        return summary;
    case TraceRecord::Kind::Silence:
        summary.text = words_.silence;
        summary.address = requestAddress;
        break;
    case TraceRecord::Kind::Sent:
        summary = frame();
        // The stored address is overwritten even with nullopt, as after a broadcast, so a later
        // reply never inherits an older module.
        requestAddress = summary.address;
        break;
    case TraceRecord::Kind::Received:
        summary = frame();
        // A reply is tied to the port's last request, even when the reply names a module itself.
        summary.address = requestAddress;
        break;
    }
    if (record.bytesNotShown > 0)
        summary.text += words_.notShown + std::to_string(record.bytesNotShown);
    // A result other than MODPROTO_OK is shown with its code after the description.
    if (record.result != MODPROTO_OK) summary.text += words_.result + std::to_string(record.result);
    return summary;
}

} // namespace tracedecode
