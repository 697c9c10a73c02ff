// SPDX-License-Identifier: GPL-3.0-or-later
// One record of the library's line trace (MODPROTO_TRACE) in the program's
// types. The format and its parsing live in tracedecode/trace_record.h; this
// is the bus monitor's copy of a record, carried in Qt signals and rows. A
// frame heard on a listened line (line_listener.h) is the same record, with
// what listening adds: the line's name, the module, the response time.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <tracedecode/trace_record.h>

struct TraceRecord {
    using Kind = tracedecode::TraceRecord::Kind;
    using Protocol = tracedecode::TraceRecord::Protocol;

    Kind kind = Kind::Sent;
    qint64 timeUs = 0; // the library's monotonic clock, microseconds
    int port = 0;      // 1..4
    Protocol protocol = Protocol::None;
    int result = 0;
    QByteArray bytes;
    qint64 bytesNotShown = 0; // a long frame's tail the record leaves out
    quint64 dropped = 0;      // Kind::Dropped: records the library could not write
    // A listened line's frame: the line as the user named it, the module the
    // listener tied the frame to, and for a reply the time since its request.
    QString line;
    std::optional<int> address;
    std::optional<qint64> responseUs;
};

// The record of one line (without its line end); nullopt for anything the
// format does not allow.
std::optional<TraceRecord> ParseTraceRecord(const QByteArray& line);

// The same record for the shared decoder, and back.
tracedecode::TraceRecord DecoderRecord(const TraceRecord& record);
TraceRecord RecordOf(const tracedecode::TraceRecord& record);
