// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting the trace stream into lines: any split of the chunks, the bound on
// a line's length (a line at it taken, one past it skipped and counted, the
// line after it taken), and a stream that never ends its line held in
// bounded memory.
#include <tracedecode/trace_line_reader.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tracedecode::TraceLineReader;

namespace {

constexpr std::size_t kLongest = TraceLineReader::kLongestLine;

// Feeds `stream` in chunks of `chunkSize` bytes; the lines handed over.
std::vector<std::string> linesOf(TraceLineReader& reader, const std::string& stream,
                                 std::size_t chunkSize) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < stream.size(); at += chunkSize)
        reader.feed(std::string_view(stream).substr(at, chunkSize),
                    [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace

TEST(TraceLineReader, SameLinesWhateverTheChunks) {
    const std::string stream = "1.000000 COM1 > DCON 0 24 30 31 4D 0D\n\n"
                               "1.000100 COM1 < DCON 0 21 30 31 0D\n"
                               "2.000000 COM2 ! dropped 3\n"
                               "unfinished";
    const std::vector<std::string> expected = {"1.000000 COM1 > DCON 0 24 30 31 4D 0D", "",
                                               "1.000100 COM1 < DCON 0 21 30 31 0D",
                                               "2.000000 COM2 ! dropped 3"};
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{37}, stream.size()}) {
        SCOPED_TRACE(chunk);
        TraceLineReader reader;
        EXPECT_EQ(linesOf(reader, stream, chunk), expected);
        EXPECT_EQ(reader.heldBytes(), std::string("unfinished").size());
        EXPECT_EQ(reader.linesSkipped(), 0u);
        // The unfinished line is finished by the next chunk.
        EXPECT_EQ(linesOf(reader, " line\n", chunk), std::vector<std::string>{"unfinished line"});
    }
}

TEST(TraceLineReader, ALineAtTheBoundIsTakenOnePastItSkippedAndCounted) {
    const std::string atBound(kLongest, 'a');
    const std::string pastBound(kLongest + 1, 'b');
    const std::string stream = atBound + "\n" + pastBound + "\nnext\n" + pastBound + "b\nlast\n";
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{100}, kLongest, kLongest + 1, stream.size()}) {
        SCOPED_TRACE(chunk);
        TraceLineReader reader;
        EXPECT_EQ(linesOf(reader, stream, chunk),
                  (std::vector<std::string>{atBound, "next", "last"}));
        EXPECT_EQ(reader.linesSkipped(), 2u);
        EXPECT_EQ(reader.heldBytes(), 0u);
    }
}

TEST(TraceLineReader, ALineThatNeverEndsIsHeldInBoundedMemory) {
    TraceLineReader reader;
    const std::string chunk(65536, ' ');
    std::size_t lines = 0;
    const auto count = [&](std::string_view) { ++lines; };
    constexpr std::size_t kStream = 100u << 20;
    for (std::size_t fed = 0; fed < kStream; fed += chunk.size()) {
        reader.feed(chunk, count);
        ASSERT_LE(reader.heldBytes(), kLongest);
    }
    EXPECT_EQ(lines, 0u);
    EXPECT_EQ(reader.linesSkipped(), 1u); // one line, counted once
    std::vector<std::string> after;
    reader.feed("tail\n1.000000 COM1 < MODBUS 17 silence\n",
                [&](std::string_view line) { after.emplace_back(line); });
    EXPECT_EQ(after, std::vector<std::string>{"1.000000 COM1 < MODBUS 17 silence"});
    EXPECT_EQ(reader.linesSkipped(), 1u);
    EXPECT_EQ(reader.heldBytes(), 0u);
}
