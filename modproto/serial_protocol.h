// SPDX-License-Identifier: LGPL-2.1-or-later
// What both protocols share: the port record's life cycle and the channel
// operations (open, close, echo, send, read). A protocol adds only how a frame
// is sealed before it goes out (DCON checksum, MODBUS CRC), how a reply is
// opened when it comes in.
#pragma once

#include <cstddef>
#include <optional>

#include "channel/serial_channel.h"
#include "local_echo.h"
#include "operations.h"
#include "trace/line_trace.h"

namespace modproto {

class TSerialProtocol : public TModProto {
public:
    static constexpr int32_t kVersion = 4;

    void ProtocolInit() override;
    void ProtocolDone() override;
    int32_t DllVer() override { return kVersion; }
    intptr_t OpenPort(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                      uint8_t stopBits, int32_t timeoutMs, int32_t* result) override;
    intptr_t ClosePort(intptr_t h, int32_t* result) override;
    void Echo(intptr_t h, int32_t* result) override;
    void PSend(intptr_t h, uint8_t* frame, int32_t length, uint8_t crc, int32_t* result) override;
    void PRead(intptr_t h, uint8_t* buffer, int32_t* length, uint8_t crc, int32_t* result) override;

    // The port record, while one exists (between ProtocolInit and ProtocolDone).
    const TSerialChannel* channel() const { return channel_ ? &*channel_ : nullptr; }

    // Every exchange goes over `line` instead of the port record's device
    // until the loan ends (nullptr). For tests and fuzzing: the handles the
    // operations are given must then be the lent line's.
    void lendLine(Line* line) { lentLine_ = line; }

protected:
    // Completes `frame` in place (it has room for 2 more bytes) and returns
    // the length to write.
    virtual std::size_t sealFrame(uint8_t* frame, std::size_t length, uint8_t crc) = 0;
    // Checks and strips a received reply in place; returns the result code
    // and updates `length`.
    virtual int32_t openReply(uint8_t* reply, std::size_t& length, uint8_t crc) = 0;
    // The protocol's number (MODPROTO_PROTOCOL_DCON, _MODBUS), for trace records.
    virtual int32_t protocolNumber() const = 0;

    // The channel operations' steps: one frame out; one whole listening
    // window in. `send` returns 0, 15 or 16; `receive` 0, 15, 17 or 19.
    int32_t send(intptr_t h, uint8_t* frame, std::size_t length, uint8_t crc);
    int32_t receive(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc);
    // One listening window as it came, without openReply: 0, 15 or 17.
    int32_t receiveRaw(intptr_t h, uint8_t* reply, std::size_t& length);

    // The steps of every module operation. A request goes out only after
    // whatever the line still holds has been dropped (after a failed
    // exchange, once the late-answer span is over), so a late answer to an
    // earlier request can never pass for this one's: 0, 15 or 16. Its reply
    // is read until `boundary` finds it whole, within the same window as a
    // plain read, then opened: 0, 15, 17 or 19. On a port with echo
    // suppression on, the request's echo is read and checked first, in the
    // same window (local_echo.h): 18 when it differs or does not come.
    int32_t sendRequest(intptr_t h, uint8_t* frame, std::size_t length, uint8_t crc);
    int32_t receiveReply(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc,
                         const ReplyBoundary& boundary);
    // A request no module answers (a broadcast): sendRequest, then, with
    // echo suppression on, its echo read and checked: 0, 15, 16 or 18.
    int32_t sendUnanswered(intptr_t h, uint8_t* frame, std::size_t length, uint8_t crc);
    // The reply just read turned out unusable (another module's, the wrong
    // form, garbled): the line waits to fall quiet, and out the late-answer
    // span, before the next request. Not for the module's own whole answer
    // that refuses (a DCON "?", a MODBUS exception).
    void replyUnusable(intptr_t h) {
        if (usable(h)) line()->replyFailed();
    }
    bool usable(intptr_t h) const {
        return lentLine_ ? lentLine_->owns(h) : channel_ && channel_->owns(h);
    }

private:
    // A window just read: traced with the result `open` (openReply, or none
    // for a raw read) gives it.
    // A line that no longer owns `h` was lost while listening.
    int32_t takeWindow(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc, bool open);
    // The result a window's bytes give: 15, 17, or openReply's (0 for a raw read).
    int32_t judgeWindow(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc, bool open);
    // One window on an echoing line: the echo checked, then what followed it
    // (when `boundary` is given) copied to `reply` and judged; traced as it
    // came in, echo and all.
    int32_t receiveEchoed(intptr_t h, const ReplyBoundary* boundary, uint8_t* reply,
                          std::size_t& length, uint8_t crc);
    // A sealed frame out, traced: 0, 15 or 16.
    int32_t write(intptr_t h, const uint8_t* frame, std::size_t total);
    // One plain listening window, then takeWindow.
    int32_t readWindow(intptr_t h, uint8_t* reply, std::size_t& length, uint8_t crc, bool open);

    // The line exchanges go over; call only once usable() has said yes.
    Line* line() { return lentLine_ ? lentLine_ : &*channel_; }

    std::optional<TSerialChannel> channel_;
    Line* lentLine_ = nullptr;
    LineTrace trace_; // MODPROTO_TRACE, followed at every open, and the program's sinks
    LocalEcho echo_;  // MODPROTO_ECHOn, followed at every open
};

} // namespace modproto
