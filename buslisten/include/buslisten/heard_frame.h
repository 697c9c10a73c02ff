// SPDX-License-Identifier: GPL-3.0-or-later
// What a listener hears on a line someone else drives: frames, each a
// request, a reply or bytes that form no frame, told the way the library's
// line trace tells its own frames (time, direction, protocol, result,
// bytes: traceRecordOf), with what listening adds - the module, the
// function or command, the checksum or CRC verdict, and for a reply the
// request it answers and how long after it came.
#pragma once

#include <tracedecode/trace_record.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace buslisten {

enum class Protocol { Dcon, Modbus };
enum class FrameRole { Request, Reply, Unframed };
// A DCON frame may carry no checksum; a MODBUS frame always has its CRC.
enum class CheckVerdict { Right, Wrong, Absent };

struct HeardFrame {
    uint64_t number = 0; // 1, 2, ... in the order heard, unframed bytes included
    FrameRole role = FrameRole::Unframed;
    // None for bytes heard before the protocol was recognised.
    std::optional<Protocol> protocol;
    // When the first and the last byte arrived (microseconds on the
    // listener's clock). Bytes that arrive together are spread back over
    // their time on the wire, never before the bytes ahead of them.
    int64_t firstByteUs = 0;
    int64_t lastByteUs = 0;
    std::string bytes; // as on the line, checksum or CRC included
    // The module the frame names (a DCON reply without an address takes its
    // request's); none for broadcasts and unframed bytes.
    std::optional<int> address;
    bool broadcast = false;
    // MODBUS: the function code as on the line (an exception keeps its
    // 0x80 bit); -1 otherwise.
    int function = -1;
    // DCON: the lead character, and the command letter after the address
    // for "$" and "~" requests ("$M", "#", "~1", "!", ">").
    std::string command;
    CheckVerdict check = CheckVerdict::Absent;
    // A reply: the number of the request it answers (0: none heard) and
    // the time from that request's last byte to its own last byte.
    uint64_t requestNumber = 0;
    std::optional<int64_t> responseUs;
};

// A request whose reply never came: the next request came first, or the
// reply time-out passed. Broadcasts expect none and never count.
struct UnansweredRequest {
    uint64_t number = 0;
    std::optional<int> address;
    int64_t lastByteUs = 0;
};

// What one step of listening produced, in the order heard.
struct Heard {
    std::vector<HeardFrame> frames;
    std::vector<UnansweredRequest> unanswered;

    bool empty() const { return frames.empty() && unanswered.empty(); }
    void clear() {
        frames.clear();
        unanswered.clear();
    }
};

// The frame as a line-trace record: a request as sent, a reply as
// received, unframed bytes as Unframed; result 19 (the library's "checksum
// or CRC wrong") for a wrong checksum or CRC, else 0. The port is 0: the
// line is not one of the library's ports.
tracedecode::TraceRecord traceRecordOf(const HeardFrame& frame);

} // namespace buslisten
