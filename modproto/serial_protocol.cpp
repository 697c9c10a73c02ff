#include "serial_protocol.h"

namespace modproto {

void TSerialProtocol::ProtocolInit() {
    // A second init without ProtocolDone replaces the record; its port, if
    // still open, is closed rather than leaked.
    if (channel_) channel_->close();
    channel_.emplace();
}

void TSerialProtocol::ProtocolDone() {
    channel_.reset();
}

intptr_t TSerialProtocol::OpenPort(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                                   uint8_t stopBits, int32_t timeoutMs, int32_t* result) {
    if (!channel_) {
        report(result, kOpenFailed);
        return TSerialChannel::kNoHandle;
    }
    int32_t code =
        channel_->open(port, baud, dataBits, parity, stopBits, timeoutMs, extraReadMs(baud));
    report(result, code);
    return code == kOk ? channel_->handle() : TSerialChannel::kNoHandle;
}

intptr_t TSerialProtocol::ClosePort(intptr_t, int32_t* result) {
    if (!channel_) {
        report(result, kNothingToClose);
        return TSerialChannel::kNoHandle;
    }
    report(result, channel_->close());
    return channel_->handle();
}

int32_t TSerialProtocol::send(intptr_t h, uint8_t* frame, std::size_t length, uint8_t crc) {
    const std::size_t total = sealFrame(frame, length, crc);
    if (!usable(h)) return kPortNotOpen;
    return line()->write(frame, total);
}

int32_t TSerialProtocol::receiveRaw(intptr_t h, uint8_t* reply, std::size_t& length) {
    length = 0;
    if (!usable(h)) return kPortNotOpen;
    length = line()->read(reply, TSerialChannel::kReadMax);
    return length == 0 ? kNoReply : kOk;
}

int32_t TSerialProtocol::receive(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc) {
    const int32_t code = receiveRaw(h, reply, length);
    return code == kOk ? openReply(reply, length, crc) : code;
}

int32_t TSerialProtocol::sendRequest(intptr_t h, uint8_t* frame, std::size_t length, uint8_t crc) {
    if (usable(h)) line()->discardInput();
    return send(h, frame, length, crc);
}

int32_t TSerialProtocol::receiveReply(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc,
                                      const ReplyBoundary& boundary) {
    length = 0;
    if (!usable(h)) return kPortNotOpen;
    length = line()->readReply(reply, TSerialChannel::kReadMax, boundary);
    return length == 0 ? kNoReply : openReply(reply, length, crc);
}

void TSerialProtocol::PSend(intptr_t h, uint8_t* frame, int32_t length, uint8_t crc,
                            int32_t* result) {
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
    if (length && code != kPortNotOpen) *length = static_cast<int32_t>(got);
    report(result, code);
}

void TSerialProtocol::Echo(intptr_t h, int32_t* result) {
    static constexpr char kEchoText[] = "Echo Test"; // only its first byte goes out
    uint8_t frame[3] = {static_cast<uint8_t>(kEchoText[0])};
    int32_t code = send(h, frame, 1, 0);
    if (code == kOk) {
        uint8_t reply[TSerialChannel::kReadMax];
        std::size_t got = 0;
        // A line test: only the first byte that comes back counts, framed
        // or not (a looped MODBUS line returns "E" with its CRC).
        code = receiveRaw(h, reply, got);
        if (code == kOk && reply[0] != frame[0]) code = kEchoFailed;
    }
    report(result, code);
}

} // namespace modproto
