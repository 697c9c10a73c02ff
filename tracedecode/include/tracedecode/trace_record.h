// SPDX-License-Identifier: GPL-3.0-or-later
// One record of the library's line trace (MODPROTO_TRACE), as the library
// writes it: one line of space-separated fields,
//
//   <seconds.micros> COMn > <DCON|MODBUS> <result> <hex bytes> [+N]
//   <seconds.micros> COMn < <DCON|MODBUS> <result> <hex bytes> [+N]
//   <seconds.micros> COMn < <DCON|MODBUS> 17 silence
//   <seconds.micros> COMn ! dropped <count>
//
// A bus listener (buslisten/) hears frames it did not send and makes the
// same records of them: requests as Sent, replies as Received, and bytes
// that form no frame (noise, a collision, a cut frame) as Unframed, a kind
// the library's trace never writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tracedecode {

struct TraceRecord {
    enum class Kind { Sent, Received, Silence, Dropped, Unframed };
    enum class Protocol { Dcon, Modbus, None };

    Kind kind = Kind::Sent;
    int64_t timeUs = 0; // the library's monotonic clock, microseconds
    int port = 0;       // 1..4
    Protocol protocol = Protocol::None;
    int result = 0;
    std::string bytes;         // the frame's bytes as they went or came
    int64_t bytesNotShown = 0; // a long frame's tail the record leaves out
    uint64_t dropped = 0;      // Kind::Dropped: records the library could not write
};

// The record of one line (without its line end); nullopt for anything the
// format does not allow.
std::optional<TraceRecord> parseTraceRecord(std::string_view line);

} // namespace tracedecode
