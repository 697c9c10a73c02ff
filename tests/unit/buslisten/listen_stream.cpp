// SPDX-License-Identifier: GPL-3.0-or-later
#include "listen_stream.h"

#include <buslisten/modbus_crc.h>

#include <algorithm>
#include <cstdio>

namespace listentest {

using namespace buslisten;

// Appends the CRC low byte first, then the high byte: a CRC of 0xCDC5 becomes C5 then CD.
std::string rtu(std::initializer_list<int> bytes) {
    std::string frame;
    for (int b : bytes)
        frame += static_cast<char>(b);
    const uint16_t crc = modbusCrc(frame);
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);
    return frame;
}

// The checksum is the body's byte sum modulo 256 as two uppercase hex digits, placed before the
// CR. For example, "$01M" sums to 0xD2 and becomes "$01MD2\r".
std::string dcon(const std::string& body, bool withChecksum) {
    std::string line = body;
    if (withChecksum) {
        unsigned sum = 0;
        for (unsigned char c : body)
            sum += c;
        // Two digits and the terminating null.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
        line += digits;
    }
    return line + "\r";
}

// Each byte ends one character time after the previous one, and the pause is counted from the end
// of the last byte already added. At 9600 baud a character takes 1041 µs, so three bytes added
// with a 2000 µs pause to an empty stream end at 3041, 4082 and 5123.
Stream& Stream::add(const std::string& bytes, int64_t pauseUs) {
    int64_t at = end() + pauseUs;
    for (char c : bytes) {
        at += characterUs_;
        bytes_ += c;
        ends_.push_back(at);
    }
    return *this;
}

Heard feedBytewise(const Stream& stream, const FramingOptions& options) {
    FrameCore core(options);
    Heard heard;
    for (std::size_t i = 0; i < stream.bytes().size(); ++i) {
        // Advancing to each byte's arrival before feeding it lets the core see every silence on
        // the line.
        core.advance(stream.endOf(i), heard);
        core.feed(stream.bytes().substr(i, 1), stream.endOf(i), heard);
    }
    core.finish(heard);
    return heard;
}

Heard feedSplitAt(const Stream& stream, std::size_t at, const FramingOptions& options) {
    FrameCore core(options);
    Heard heard;
    // Both chunks carry only their last byte's time and the core is never advanced, so no silence
    // inside either chunk can be seen.
    if (at > 0) core.feed(stream.bytes().substr(0, at), stream.endOf(at - 1), heard);
    core.feed(stream.bytes().substr(at), stream.end(), heard);
    core.finish(heard);
    return heard;
}

Heard feedInBursts(const Stream& stream, std::mt19937& random, const FramingOptions& options) {
    FrameCore core(options);
    Heard heard;
    std::uniform_int_distribution<std::size_t> burst(1, 64);
    std::uniform_int_distribution<int64_t> latency(0, 10000);
    int64_t last = 0;
    const std::size_t size = stream.bytes().size();
    for (std::size_t i = 0; i < size;) {
        // Handed over once it is full or its first byte has waited out the
        // latency, whichever comes first.
        const std::size_t most = std::min(burst(random), size - i);
        // Clamping with `last` keeps the handover times non-decreasing. Since `due` is never
        // earlier than byte i's arrival, every burst holds at least one byte.
        const int64_t due =
            std::max(last, std::min(stream.endOf(i + most - 1), stream.endOf(i) + latency(random)));
        std::size_t n = 1;
        // Takes only the bytes that have already arrived by `due`.
        while (n < most && stream.endOf(i + n) <= due)
            ++n;
        core.advance(due, heard);
        core.feed(stream.bytes().substr(i, n), due, heard);
        last = due;
        i += n;
    }
    core.finish(heard);
    return heard;
}

std::string describe(const HeardFrame& frame) {
    std::string text = frame.role == FrameRole::Request ? "request"
                       : frame.role == FrameRole::Reply ? "reply"
                                                        : "unframed";
    // A space, two hex digits and the terminating null.
    char hex[4];
    for (unsigned char c : frame.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", c);
        text += hex;
    }
    if (frame.address) text += " @" + std::to_string(*frame.address);
    if (frame.broadcast) text += " @all";
    if (frame.function >= 0) text += " f" + std::to_string(frame.function);
    if (!frame.command.empty()) text += " " + frame.command;
    text += frame.check == CheckVerdict::Right   ? " right"
            : frame.check == CheckVerdict::Wrong ? " wrong"
                                                 : " none";
    // A request number of zero means the frame answers no request.
    if (frame.requestNumber) text += " answers#" + std::to_string(frame.requestNumber);
    return text;
}

std::vector<std::string> describeAll(const Heard& heard) {
    std::vector<std::string> all;
    for (const HeardFrame& frame : heard.frames)
        all.push_back("#" + std::to_string(frame.number) + " " + describe(frame));
    return all;
}

} // namespace listentest
