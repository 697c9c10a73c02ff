// One record of the library's line trace (MODPROTO_TRACE), as the library
// writes it: one line of space-separated fields,
//
//   <seconds.micros> COMn > <DCON|MODBUS> <result> <hex bytes> [+N]
//   <seconds.micros> COMn < <DCON|MODBUS> <result> <hex bytes> [+N]
//   <seconds.micros> COMn < <DCON|MODBUS> 17 silence
//   <seconds.micros> COMn ! dropped <count>
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

struct TraceRecord {
    enum class Kind { Sent, Received, Silence, Dropped };
    enum class Protocol { Dcon, Modbus, None };

    Kind kind = Kind::Sent;
    qint64 timeUs = 0; // the library's monotonic clock, microseconds
    int port = 0;      // 1..4
    Protocol protocol = Protocol::None;
    int result = 0;
    QByteArray bytes;
    qint64 bytesNotShown = 0; // a long frame's tail the record leaves out
    quint64 dropped = 0;      // Kind::Dropped: records the library could not write
};

// The record of one line (without its line end); nullopt for anything the
// format does not allow.
std::optional<TraceRecord> ParseTraceRecord(const QByteArray& line);
