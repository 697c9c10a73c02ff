// SPDX-License-Identifier: LGPL-2.1-or-later
#include "line_trace.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "record_text.h"

namespace modproto {

using record_text::putSigned;
using record_text::putText;
using record_text::putUnsigned;

namespace {

// Indexed by a byte's high and low nibble, so 0x3A is written as "3A".
constexpr char kHex[] = "0123456789ABCDEF";

const char* protocolName(int32_t protocol) {
    // Any protocol number other than MODBUS is named DCON.
    return protocol == MODPROTO_PROTOCOL_MODBUS ? "MODBUS" : "DCON";
}

} // namespace

// The longest record: its start, the step, every byte shown and the count
// of those not shown, the line's end and the callback's terminator.
static_assert(40 + 16 + 3 * LineTrace::kBytesShown + 24 + 2 <= TraceWriter::kRecordMax);

void LineTrace::attach(uint8_t port, int32_t protocol) {
    // The value is looked at anew at every open: the same text may name
    // another pipe by now (a host that closed and made one again).
    environment_.attach(-1);
    // Only the port's last decimal digit replaces the '0' of "COM0"; ports 1..4 give COM1..COM4.
    portNumber_ = port;
    port_[3] = static_cast<char>('0' + (port % 10));
    protocol_ = protocol;
    // With the variable unset, the sink stays let go by the attach(-1) above; an empty or unusable
    // value gives -1, which attach also lets go.
    if (const char* value = std::getenv(kVariable))
        environment_.attach(TraceWriter::openNamed(value));
}

void LineTrace::keepHeard(const uint8_t* bytes, std::size_t length) {
    // Clamped so heard_ never overflows; a longer read keeps only its first kWindowMax bytes.
    heardLength_ = std::min(length, kWindowMax);
    std::memcpy(heard_, bytes, heardLength_);
}

std::size_t LineTrace::startRecord(char* line, uint64_t& timeUs) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Example: tv_sec 1234 and tv_nsec 567890123 give micros 567890 and timeUs 1234567890.
    const auto micros = static_cast<uint64_t>(now.tv_nsec / 1000);
    timeUs = static_cast<uint64_t>(now.tv_sec) * 1000000 + micros;
    std::size_t n = putUnsigned(line, static_cast<uint64_t>(now.tv_sec));
    line[n++] = '.';
    // Padded to six digits so 42 µs prints as "1234.000042", not "1234.42".
    n += putUnsigned(line + n, micros, 6);
    line[n++] = ' ';
    n += putText(line + n, port_);
    line[n++] = ' ';
    return n;
}

void LineTrace::recordFrame(char direction, const uint8_t* bytes, std::size_t length,
                            int32_t result) {
    char* line = line_;
    uint64_t timeUs = 0;
    // The prefix length lets each writer start an owed "! dropped" record with the same time and
    // port.
    const std::size_t prefix = startRecord(line, timeUs);
    std::size_t n = prefix;
    line[n++] = direction;
    line[n++] = ' ';
    n += putText(line + n, protocolName(protocol_));
    line[n++] = ' ';
    n += putSigned(line + n, result);
    if (length == 0) {
        n += putText(line + n, " silence");
    } else {
        // Example: 1030 bytes show 1024 pairs, then " +6".
        const std::size_t shown = std::min(length, kBytesShown);
        for (std::size_t i = 0; i < shown; ++i) {
            line[n++] = ' ';
            line[n++] = kHex[bytes[i] >> 4];
            line[n++] = kHex[bytes[i] & 0x0F];
        }
        if (shown < length) {
            line[n++] = ' ';
            line[n++] = '+';
            n += putUnsigned(line + n, length - shown);
        }
    }
    line[n++] = '\n';
    // The terminator is not counted in n; the static_assert above reserves room for it.
    line[n] = '\0';
    environment_.write(line, n, prefix);
    ProgramTraceSinks& program = programTraceSinks();
    program.descriptor.write(line, n, prefix);
    if (program.callback) {
        const modproto_trace_record record{timeUs, portNumber_, protocol_, direction, result,
                                           bytes,  length,      line,      n};
        program.callback(&record, program.user);
    }
}

} // namespace modproto
