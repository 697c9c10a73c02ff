// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/heard_frame.h"

namespace buslisten {

namespace {

// The library's result code for a wrong checksum or CRC (modproto.h).
constexpr int kBadChecksum = 19;

} // namespace

tracedecode::TraceRecord traceRecordOf(const HeardFrame& frame) {
    using Record = tracedecode::TraceRecord;
    Record record;
    // Requests become sent records and replies received ones; anything else, including undecided
    // bytes, is unframed.
    record.kind = frame.role == FrameRole::Request ? Record::Kind::Sent
                  : frame.role == FrameRole::Reply ? Record::Kind::Received
                                                   : Record::Kind::Unframed;
    // A record's time is that of the frame's last byte.
    record.timeUs = frame.lastByteUs;
    record.port = 0;
    // A frame without a protocol, such as undecided bytes, gets none.
    record.protocol = !frame.protocol                     ? Record::Protocol::None
                      : *frame.protocol == Protocol::Dcon ? Record::Protocol::Dcon
                                                          : Record::Protocol::Modbus;
    // Only a wrong checksum gives an error code; a right or absent one gives 0.
    record.result = frame.check == CheckVerdict::Wrong ? kBadChecksum : 0;
    record.bytes = frame.bytes;
    return record;
}

} // namespace buslisten
