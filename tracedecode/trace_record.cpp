// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracedecode/trace_record.h"

#include <charconv>
#include <limits>
#include <vector>

namespace tracedecode {

namespace {

// Only uppercase hex digits count, so a byte field such as "1f" gets -1 and the record is
// rejected.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits on every single space, so "a  b" yields "a", "", "b". The empty fields then fail their
// parsers. When no space is left, a length of npos takes the rest of the line.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t space = line.find(' ', from);
        fields.push_back(line.substr(from, space == std::string_view::npos ? space : space - from));
        if (space == std::string_view::npos) return fields;
        from = space + 1;
    }
}

// A whole decimal field, optionally signed, nothing else in it.
template <typename Number> std::optional<Number> parseNumber(std::string_view field) {
    Number value{};
    if (field.starts_with('+')) return std::nullopt;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The end check rejects trailing text such as "12x", where from_chars would stop at the x and
    // still report success.
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// "123.456789" -> microseconds; nullopt for a time past what int64
// microseconds hold (no clock reaches it: the line is not a record).
std::optional<int64_t> parseTime(std::string_view field) {
    constexpr int64_t kMicrosPerSecond = 1000000;
    const std::size_t dot = field.find('.');
    // Requires at least one digit before the dot and exactly six after it, so "12.5" is rejected.
    if (dot == 0 || dot == std::string_view::npos || field.size() - dot - 1 != 6)
        return std::nullopt;
    const auto seconds = parseNumber<int64_t>(field.substr(0, dot));
    const auto micros = parseNumber<int64_t>(field.substr(dot + 1));
    if (!seconds || !micros || *seconds < 0 || *micros < 0) return std::nullopt;
    constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
    // Floor division keeps seconds * 1000000 + micros within int64. For example, "5.000250" gives
    // 5000250.
    if (*seconds > (kLargest - *micros) / kMicrosPerSecond) return std::nullopt;
    return *seconds * kMicrosPerSecond + *micros;
}

std::optional<int> parsePort(std::string_view field) {
    // Accepts only COM1 to COM4, returning 1 to 4.
    if (field.size() != 4 || !field.starts_with("COM") || field[3] < '1' || field[3] > '4')
        return std::nullopt;
    return field[3] - '0';
}

} // namespace

// Reads time, port and a one-character direction. After that comes one of three things: a drop
// count, a silence marker, or a protocol with a result code and hex bytes. Any malformed field
// turns the whole line into nullopt.
std::optional<TraceRecord> parseTraceRecord(std::string_view line) {
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 4) return std::nullopt;
    TraceRecord record;
    const auto time = parseTime(fields[0]);
    const auto port = parsePort(fields[1]);
    if (!time || !port || fields[2].size() != 1) return std::nullopt;
    record.timeUs = *time;
    record.port = *port;

    const char direction = fields[2][0];
    if (direction == '!') {
        record.kind = TraceRecord::Kind::Dropped;
        // A drop line must have exactly five fields: time, port, "!", "dropped" and the count.
        const auto dropped = fields.size() == 5 ? parseNumber<uint64_t>(fields[4]) : std::nullopt;
        if (fields[3] != "dropped" || !dropped) return std::nullopt;
        record.dropped = *dropped;
        return record;
    }
    if ((direction != '>' && direction != '<') || fields.size() < 6) return std::nullopt;
    if (fields[3] == "DCON")
        record.protocol = TraceRecord::Protocol::Dcon;
    else if (fields[3] == "MODBUS")
        record.protocol = TraceRecord::Protocol::Modbus;
    else
        return std::nullopt;
    // The result may be negative, because parseNumber accepts a leading minus.
    const auto result = parseNumber<int>(fields[4]);
    if (!result) return std::nullopt;
    record.result = *result;

    // Silence is recognised only on a receive line where "silence" is the sixth and last field.
    if (direction == '<' && fields.size() == 6 && fields[5] == "silence") {
        record.kind = TraceRecord::Kind::Silence;
        return record;
    }
    record.kind = direction == '>' ? TraceRecord::Kind::Sent : TraceRecord::Kind::Received;
    record.bytes.reserve(fields.size() - 5);
    for (std::size_t i = 5; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        // A "+N" is read only in the last field, where N is the number of bytes omitted and must
        // be positive. Anywhere else, the "+" fails the hex parse below.
        if (i == fields.size() - 1 && field.starts_with('+')) {
            const auto notShown = parseNumber<int64_t>(field.substr(1));
            if (!notShown || *notShown <= 0) return std::nullopt;
            record.bytesNotShown = *notShown;
            break;
        }
        // Each byte must be exactly two hex digits, so "1F" becomes 31.
        const int high = field.size() == 2 ? hexValue(field[0]) : -1;
        const int low = field.size() == 2 ? hexValue(field[1]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        record.bytes += static_cast<char>(high * 16 + low);
    }
    // A line with only "+N" and no shown bytes is rejected.
    if (record.bytes.empty()) return std::nullopt;
    return record;
}

} // namespace tracedecode
