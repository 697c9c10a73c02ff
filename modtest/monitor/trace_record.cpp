// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_record.h"

#include <string_view>

std::optional<TraceRecord> ParseTraceRecord(const QByteArray& line) {
    // Parses straight from the line's bytes through a view; a line the shared parser rejects gives
    // nullopt.
    const auto parsed = tracedecode::parseTraceRecord(
        std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    if (!parsed) return std::nullopt;
    return RecordOf(*parsed);
}

// Copies the parsed fields one by one. line, address and responseUs keep their defaults, since a
// parsed trace line carries none of them.
TraceRecord RecordOf(const tracedecode::TraceRecord& parsed) {
    TraceRecord record;
    record.kind = parsed.kind;
    record.timeUs = parsed.timeUs;
    record.port = parsed.port;
    record.protocol = parsed.protocol;
    record.result = parsed.result;
    record.bytes = QByteArray::fromStdString(parsed.bytes);
    record.bytesNotShown = parsed.bytesNotShown;
    record.dropped = parsed.dropped;
    return record;
}

// The shared record has no place for line, address or responseUs, so a round trip through it loses
// them.
tracedecode::TraceRecord DecoderRecord(const TraceRecord& record) {
    tracedecode::TraceRecord decoded;
    decoded.kind = record.kind;
    decoded.timeUs = record.timeUs;
    decoded.port = record.port;
    decoded.protocol = record.protocol;
    decoded.result = record.result;
    decoded.bytes = record.bytes.toStdString();
    decoded.bytesNotShown = record.bytesNotShown;
    decoded.dropped = record.dropped;
    return decoded;
}
