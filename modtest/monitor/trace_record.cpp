#include "trace_record.h"

#include <QList>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "123.456789" -> microseconds.
std::optional<qint64> ParseTime(const QByteArray& field) {
    const int dot = field.indexOf('.');
    if (dot <= 0 || field.size() - dot - 1 != 6) return std::nullopt;
    bool secondsOk = false, microsOk = false;
    const qint64 seconds = field.left(dot).toLongLong(&secondsOk);
    const qint64 micros = field.mid(dot + 1).toLongLong(&microsOk);
    if (!secondsOk || !microsOk || seconds < 0 || micros < 0) return std::nullopt;
    return seconds * 1000000 + micros;
}

std::optional<int> ParsePort(const QByteArray& field) {
    if (field.size() != 4 || !field.startsWith("COM") || field[3] < '1' || field[3] > '4')
        return std::nullopt;
    return field[3] - '0';
}

} // namespace

std::optional<TraceRecord> ParseTraceRecord(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 4) return std::nullopt;
    TraceRecord record;
    const auto time = ParseTime(fields[0]);
    const auto port = ParsePort(fields[1]);
    if (!time || !port || fields[2].size() != 1) return std::nullopt;
    record.timeUs = *time;
    record.port = *port;

    bool ok = false;
    const char direction = fields[2][0];
    if (direction == '!') {
        record.kind = TraceRecord::Kind::Dropped;
        record.dropped = fields.size() == 5 ? fields[4].toULongLong(&ok) : 0;
        if (fields[3] != "dropped" || !ok) return std::nullopt;
        return record;
    }
    if ((direction != '>' && direction != '<') || fields.size() < 6) return std::nullopt;
    if (fields[3] == "DCON")
        record.protocol = TraceRecord::Protocol::Dcon;
    else if (fields[3] == "MODBUS")
        record.protocol = TraceRecord::Protocol::Modbus;
    else
        return std::nullopt;
    record.result = fields[4].toInt(&ok);
    if (!ok) return std::nullopt;

    if (direction == '<' && fields.size() == 6 && fields[5] == "silence") {
        record.kind = TraceRecord::Kind::Silence;
        return record;
    }
    record.kind = direction == '>' ? TraceRecord::Kind::Sent : TraceRecord::Kind::Received;
    record.bytes.reserve(static_cast<int>(fields.size()) - 5);
    for (qsizetype i = 5; i < fields.size(); ++i) {
        const QByteArray& field = fields[i];
        if (i == fields.size() - 1 && field.startsWith('+')) {
            record.bytesNotShown = field.mid(1).toLongLong(&ok);
            if (!ok || record.bytesNotShown <= 0) return std::nullopt;
            break;
        }
        const int high = field.size() == 2 ? HexValue(field[0]) : -1;
        const int low = field.size() == 2 ? HexValue(field[1]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        record.bytes.append(static_cast<char>(high * 16 + low));
    }
    if (record.bytes.isEmpty()) return std::nullopt;
    return record;
}
