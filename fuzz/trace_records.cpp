// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: an arbitrary trace stream through everything the monitors do
// with it - cut into lines in chunks of the size the first byte gives (that
// byte plus one; 0xFF: the whole stream at once), each
// line parsed as a record, each record decoded in both vocabularies, its
// frame shown as hexadecimal and text. The oracle: the lines handed over are
// those a plain split of the stream gives, less the over-long ones, which
// are counted; the reader never holds more than its bound; a record's
// hexadecimal text is 3n-1 characters and stands in its line as written;
// its text is non-empty and names every control character; every summary
// says something. Any failure aborts with the line it concerns.
#include <tracedecode/frame_text.h>
#include <tracedecode/trace_decoder.h>
#include <tracedecode/trace_line_reader.h>
#include <tracedecode/trace_record.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tracedecode::TraceLineReader;
using tracedecode::TraceRecord;

void require(bool holds, const char* property, std::string_view line = "") {
    if (holds) return;
    std::fprintf(stderr, "trace_records: %s\n  line (%zu bytes): %.*s\n", property, line.size(),
                 static_cast<int>(std::min<std::size_t>(line.size(), 300)), line.data());
    std::abort();
}

// The lines of `stream` a reader must hand over, and how many it must skip:
// a plain split at every newline, the last piece without one left out
// unless it is already too long.
struct Expected {
    std::vector<std::string_view> lines;
    uint64_t skipped = 0;
};

Expected splitPlainly(std::string_view stream) {
    Expected expected;
    for (std::size_t from = 0;;) {
        const std::size_t newline = stream.find('\n', from);
        const std::size_t end = newline == std::string_view::npos ? stream.size() : newline;
        const std::string_view piece = stream.substr(from, end - from);
        if (piece.size() > TraceLineReader::kLongestLine)
            ++expected.skipped;
        else if (newline != std::string_view::npos)
            expected.lines.push_back(piece);
        if (newline == std::string_view::npos) return expected;
        from = newline + 1;
    }
}

void checkSummary(const tracedecode::FrameSummary& summary, const TraceRecord& record,
                  std::string_view line) {
    require(!summary.text.empty(), "a summary that says nothing", line);
    if (record.kind == TraceRecord::Kind::Dropped)
        require(summary.text.ends_with(std::to_string(record.dropped)),
                "a dropped note without its count", line);
    if (summary.address)
        require(*summary.address >= 0 && *summary.address <= 255, "an address past a byte", line);
}

class RecordChecker {
public:
    void line(std::string_view line) {
        require(line.size() <= TraceLineReader::kLongestLine, "a line past the bound", line);
        require(line.find('\n') == std::string_view::npos, "a newline inside a line", line);
        const auto record = tracedecode::parseTraceRecord(line);
        if (!record) return;
        require(record->port >= 1 && record->port <= 4, "a port outside COM1..COM4", line);
        require(record->timeUs >= 0, "a time before zero", line);
        const bool frame =
            record->kind == TraceRecord::Kind::Sent || record->kind == TraceRecord::Kind::Received;
        require(frame != record->bytes.empty(), "frame bytes where none belong, or none", line);

        const std::string hex = tracedecode::frameHex(record->bytes);
        const std::string text = tracedecode::frameText(record->bytes);
        if (frame) {
            require(hex.size() == record->bytes.size() * 3 - 1, "hexadecimal not 3n-1 long", line);
            require(line.find(" " + hex) != std::string_view::npos,
                    "hexadecimal not as the line wrote it", line);
            require(!text.empty(), "no text for a frame", line);
        } else {
            require(hex.empty() && text.empty(), "text for no bytes", line);
        }
        for (const char c : text)
            require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                    "a control character left unnamed", line);

        checkSummary(russian_.decode(*record), *record, line);
        checkSummary(english_.decode(*record), *record, line);
    }

private:
    tracedecode::TraceDecoder russian_{tracedecode::kRussianWords};
    tracedecode::TraceDecoder english_{tracedecode::kEnglishWords};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    // Chunks of 1 to 255 bytes, or the stream in one piece.
    const std::size_t chunkSize =
        data[0] == 0xFF ? std::max<std::size_t>(stream.size(), 1) : std::size_t{data[0]} + 1;

    TraceLineReader reader;
    RecordChecker checker;
    std::vector<std::string> handed;
    const auto onLine = [&](std::string_view line) {
        handed.emplace_back(line);
        checker.line(line);
    };
    for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
        reader.feed(stream.substr(at, chunkSize), onLine);
        require(reader.heldBytes() <= TraceLineReader::kLongestLine, "the reader holds too much");
    }

    const Expected expected = splitPlainly(stream);
    require(handed.size() == expected.lines.size(), "lines lost or made up");
    for (std::size_t i = 0; i < handed.size(); ++i)
        require(handed[i] == expected.lines[i], "a line not as the stream held it", handed[i]);
    require(reader.linesSkipped() == expected.skipped, "over-long lines miscounted");
    return 0;
}
