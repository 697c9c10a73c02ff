// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder on the records a bus listener makes beside the library's:
// bytes that form no frame, and a request heard with a wrong checksum.
#include <gtest/gtest.h>
#include <tracedecode/trace_decoder.h>

using tracedecode::TraceRecord;

namespace {

TraceRecord Record(TraceRecord::Kind kind, TraceRecord::Protocol protocol, int result,
                   std::string bytes) {
    TraceRecord record;
    record.kind = kind;
    record.protocol = protocol;
    record.result = result;
    record.bytes = std::move(bytes);
    return record;
}

} // namespace

TEST(TraceDecoder, ListenerRecords) {
    using Kind = TraceRecord::Kind;
    using Protocol = TraceRecord::Protocol;
    struct Case {
        TraceRecord record;
        std::string_view expected;
        std::optional<int> address;
    } cases[] = {
        {Record(Kind::Unframed, Protocol::None, 0, "\x01\xFF"),
         "no frame: noise, a collision or a cut frame", std::nullopt},
        // "$01M" with a checksum that is not its sum (D2 would be).
        {Record(Kind::Sent, Protocol::Dcon, 19, "$01M00\r"),
         "module 01, command $M, data \"00\"; checksum wrong; result 19", 1},
        {Record(Kind::Sent, Protocol::Dcon, 0, "$01MD2\r"), "module 01, command $M; checksum right",
         1},
    };
    for (const Case& c : cases) {
        tracedecode::TraceDecoder decoder(tracedecode::kEnglishWords);
        const tracedecode::FrameSummary summary = decoder.decode(c.record);
        EXPECT_EQ(summary.text, c.expected);
        EXPECT_EQ(summary.address, c.address) << c.expected;
    }
}
