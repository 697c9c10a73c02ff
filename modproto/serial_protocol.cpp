// SPDX-License-Identifier: LGPL-2.1-or-later
#include "serial_protocol.h"

#include "channel/device_modes.h"

namespace modproto {

static_assert(LineTrace::kWindowMax >= LocalEcho::kWindowMax,
              "the trace records a window as it came, echo and all");

void TSerialProtocol::ProtocolInit() {
    // A second init without ProtocolDone replaces the record; its port, if
    // still open, is closed rather than leaked.
    if (channel_) channel_->close();
    // channel_ stays empty until here, and while it is empty OpenPort refuses with kOpenFailed and
    // ClosePort with kNothingToClose.
    channel_.emplace();
}

void TSerialProtocol::ProtocolDone() {
    // Destroys the channel; until the next ProtocolInit every open fails with kOpenFailed.
    channel_.reset();
}

intptr_t TSerialProtocol::OpenPort(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                                   uint8_t stopBits, int32_t timeoutMs, int32_t* result) {
    if (!channel_) {
        report(result, kOpenFailed);
        return TSerialChannel::kNoHandle;
    }
    int32_t code = channel_->open(port, baud, dataBits, parity, stopBits, timeoutMs);
    report(result, code);
    if (code != kOk) return TSerialChannel::kNoHandle;
    // Trace and echo state are set only after a successful open, so a failed attempt leaves the
    // previous port's settings in place.
    trace_.attach(port, protocolNumber());
    echo_.enable(PortOptions::forPort(port).echoSuppression);
    return channel_->handle();
}

intptr_t TSerialProtocol::ClosePort(intptr_t, int32_t* result) {
    if (!channel_) {
        report(result, kNothingToClose);
        return TSerialChannel::kNoHandle;
    }
    report(result, channel_->close());
    // h is not consulted: the single channel is closed and its handle, as it stands after closing,
    // is returned.
    return channel_->handle();
}

int32_t TSerialProtocol::send(intptr_t h, uint8_t* frame, std::size_t length, uint8_t crc) {
    // sealFrame writes past `length` in the caller's frame and returns the sealed total, which is
    // what goes on the line.
    return write(h, frame, sealFrame(frame, length, crc));
}

int32_t TSerialProtocol::write(intptr_t h, const uint8_t* frame, std::size_t total) {
    if (!usable(h)) return kPortNotOpen;
    const int32_t code = line()->write(frame, total);
    trace_.sent(frame, total, code);
    return code;
}

// Checks in order: a lost line, an empty window (kNoReply), then the protocol's openReply for
// framed reads only. A raw read accepts any non-empty window; under MODBUS a framed 2-byte window
// is too short and gets kBadChecksum.
int32_t TSerialProtocol::judgeWindow(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc,
                                     bool open) {
    // A line that no longer owns `h` was lost while listening.
    return !usable(h)    ? kPortNotOpen
           : length == 0 ? kNoReply
           : open        ? openReply(reply, length, crc)
                         : kOk;
}

int32_t TSerialProtocol::takeWindow(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc,
                                    bool open) {
    // Traced before openReply strips a checksum or CRC.
    trace_.heard(reply, length);
    const int32_t code = judgeWindow(h, reply, length, crc, open);
    trace_.readEnded(code);
    return code;
}

// The window holds this request's own echo followed by the reply; the echo is checked first, and
// with a null boundary, as from sendUnanswered, nothing else is copied or judged.
int32_t TSerialProtocol::receiveEchoed(intptr_t h, const ReplyBoundary* boundary, uint8_t* reply,
                                       std::size_t& length, uint8_t crc) {
    const std::size_t got = echo_.read(*line(), boundary);
    trace_.heard(echo_.window(), got);
    int32_t code = !usable(h) ? kPortNotOpen : echo_.checkEcho(got);
    if (code == kOk && boundary) {
        length = echo_.copyReply(got, reply);
        code = judgeWindow(h, reply, length, crc, true);
    }
    trace_.readEnded(code);
    // Every failure here, echo or reply, is passed to replyUnusable before the code is returned.
    if (code != kOk) replyUnusable(h);
    return code;
}

int32_t TSerialProtocol::readWindow(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc,
                                    bool open) {
    length = 0;
    if (!usable(h)) return kPortNotOpen;
    // At most kReadMax bytes are read, so the caller's reply buffer must hold that many.
    length = line()->read(reply, TSerialChannel::kReadMax);
    return takeWindow(h, reply, length, crc, open);
}

// Skips openReply: nothing is checked or stripped, as Echo needs.
int32_t TSerialProtocol::receiveRaw(intptr_t h, uint8_t* reply, std::size_t& length) {
    return readWindow(h, reply, length, 0, false);
}

int32_t TSerialProtocol::receive(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc) {
    return readWindow(h, reply, length, crc, true);
}

int32_t TSerialProtocol::sendRequest(intptr_t h, uint8_t* frame, std::size_t length, uint8_t crc) {
    // Leftover input is dropped before the write so bytes from an earlier exchange cannot be read
    // as this request's reply.
    if (usable(h)) line()->discardInput(); // a lost line is found here too: write() reports it
    const std::size_t total = sealFrame(frame, length, crc);
    // Records the sealed frame, as the line would echo it, before it is written.
    echo_.expect(frame, total);
    return write(h, frame, total);
}

int32_t TSerialProtocol::receiveReply(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc,
                                      const ReplyBoundary& boundary) {
    length = 0;
    if (!usable(h)) return kPortNotOpen;
    if (echo_.on()) return receiveEchoed(h, &boundary, reply, length, crc);
    length = line()->readReply(reply, TSerialChannel::kReadMax, boundary);
    const int32_t code = takeWindow(h, reply, length, crc, true);
    if (code != kOk) replyUnusable(h);
    return code;
}

int32_t TSerialProtocol::sendUnanswered(intptr_t h, uint8_t* frame, std::size_t length,
                                        uint8_t crc) {
    const int32_t code = sendRequest(h, frame, length, crc);
    // Without echo there is nothing to read; with it, the frame's own echo is read and checked
    // even though no reply follows.
    if (code != kOk || !echo_.on()) return code;
    std::size_t none = 0;
    return receiveEchoed(h, nullptr, nullptr, none, crc);
}

void TSerialProtocol::PSend(intptr_t h, uint8_t* frame, int32_t length, uint8_t crc,
                            int32_t* result) {
    // A null frame or a negative length sends nothing and reports kShortWrite.
    if (!frame || length < 0) {
        report(result, kShortWrite);
        return;
    }
    report(result, send(h, frame, static_cast<std::size_t>(length), crc));
}

void TSerialProtocol::PRead(intptr_t h, uint8_t* buffer, int32_t* length, uint8_t crc,
                            int32_t* result) {
    if (!buffer) {
        report(result, kPortNotOpen);
        return;
    }
    std::size_t got = 0;
    const int32_t code = receive(h, buffer, got, crc);
    // length is written for every outcome except a lost port: 0 for kNoReply, the bytes as read
    // for a bad checksum, and the stripped count on success; under MODBUS, 8 bytes with a good CRC
    // give 6.
    if (length && code != kPortNotOpen) *length = static_cast<int32_t>(got);
    report(result, code);
}

void TSerialProtocol::Echo(intptr_t h, int32_t* result) {
    static constexpr char kEchoText[] = "Echo Test"; // only its first byte goes out
    // Three bytes: the single byte sent plus room for a two-byte seal such as the MODBUS CRC; the
    // rest start at zero.
    uint8_t frame[3] = {static_cast<uint8_t>(kEchoText[0])};
    int32_t code = send(h, frame, 1, 0);
    if (code == kOk) {
        uint8_t reply[TSerialChannel::kReadMax];
        std::size_t got = 0;
        // A line test: only the first byte that comes back counts, framed
        // or not (a looped MODBUS line returns "E" with its CRC).
        code = receiveRaw(h, reply, got);
        // reply[0] is read only on kOk, which judgeWindow grants only to a non-empty window.
        if (code == kOk && reply[0] != frame[0]) code = kEchoFailed;
    }
    report(result, code);
}

} // namespace modproto
