// SPDX-License-Identifier: LGPL-2.1-or-later
// TSerialChannel: one port record, the serial line behind COM1..COM4. The
// line is a local device (TLocalDevice) or a device server on the network
// (TNetworkLine), as the port's mapping says (see line_address.h); the record
// keeps the port's settings and runs the windows, the write bound and the
// lost-line rule the same way over either.
//
// The handle the record hands out is the file descriptor of the open device
// or connection (kept above 2, so it can never be mistaken for 0 = "no
// port").
//
// Time on the line. A module operation's read time-out is the module's
// allowance to begin its answer, counted from the moment its request has
// left the line: on a local device once the driver's output queue has
// drained, and never before the request's own wire time at the port's
// settings has passed since the write began (all a pseudo-terminal or a
// network line can tell). A reply begun by then shows its first byte up to
// the late-start bound later (line_timing.h), which the read waits for too.
// A reply that has begun is read to its end while its bytes keep coming
// within the inter-character bound, past the window if need be, but no
// longer than the longest reply's wire time past it; a whole reply ends the
// read at once. After an exchange whose reply began but was not complete and
// sound (cut short, garbled, another module's, refused), the next request
// first waits until the line is quiet (no byte for the inter-character
// bound; a line that never falls quiet, at most one window and the longest
// reply's wire time) and drops what came, so the rest of it is never taken
// for the next request's reply. And after any exchange that got no sound
// answer, silence included, the late-answer guard (a port option, on unless
// turned off) holds the next request back until three windows have passed
// since the failed request left the line: a module that answers later than
// its window but within that span has its answer dropped, never taken for
// the next request's, whose answer may have the same form (DCON $AAM and
// $AAF both answer "!AA" and text). A plain read (PRead) is one window from the
// call, as before. Every wait ends at its deadline by the clock, whatever
// arrives: a network line's telnet commands are no data and extend nothing.
//
// A line whose device hangs up or vanishes (an unplugged USB adapter, the far
// end of a pseudo-terminal closed, a connection the server closed or reset)
// is lost: the read, write or discard that meets it closes the descriptor and
// releases the line's lock, and the record is closed from then on, so the
// next OpenPort starts afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "line.h"
#include "line_transport.h"
#include "local_device.h"
#include "network_line.h"
#include "open_failure.h"
#include "reply_boundary.h"

namespace modproto {

class TSerialChannel final : public Line {
public:
    static constexpr intptr_t kNoHandle = 0;
    static constexpr intptr_t kInvalidHandle = -1;
    static constexpr std::size_t kReadMax = 349;
    // How many windows after its request's end a module's answer is still
    // awaited as late, with the guard on: three, so a module slower than
    // its time-out by up to twice that time-out (a network line's tens of
    // milliseconds, a module busy converting) can never pass its answer off
    // as the next request's. It costs only a repeated request after a
    // failure: a module that stays silent is polled three times slower.
    static constexpr int kLateAnswerWindows = 3;

    TSerialChannel() = default;
    ~TSerialChannel(); // leaves an open device open, as the protocol's life cycle asks
    TSerialChannel(const TSerialChannel&) = delete;
    TSerialChannel& operator=(const TSerialChannel&) = delete;

    // Checks the arguments in order (1 port, 2 baud, 3 data bits, 4 parity,
    // 5 stop bits), clamps the time-out to 2..1000 ms, closes a port held
    // open, opens and sets up the line. Returns the result code (6 too for a
    // malformed network address); values stored before a failing check stay
    // stored.
    int32_t open(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits,
                 int32_t timeoutMs);
    // 0 when a port was closed, 10 when none was open.
    int32_t close();

    bool isOpen() const { return handle_ != kNoHandle && handle_ != kInvalidHandle; }
    // True when `h` is this record's own open handle.
    bool owns(intptr_t h) const override { return isOpen() && h == handle_; }
    intptr_t handle() const { return handle_; }

    // Whole-frame write: 0; 16 when fewer bytes went out (the line took
    // nothing more within writeBoundMs of the frame); 15 when the line is lost.
    // A whole frame is waited out until it has left the line (see the top).
    int32_t write(const uint8_t* data, std::size_t length) override;
    // One listening window from the call; returns the number of bytes read
    // (0..capacity).
    std::size_t read(uint8_t* buffer, std::size_t capacity) override;
    // The reply to the request written last: a window from the request's
    // end, carried on while a begun reply keeps coming, ended as soon as
    // `boundary` finds a whole reply among the bytes gathered; returns the
    // reply's length (bytes past its end are dropped), or, when the read
    // ends first, everything that arrived.
    std::size_t readReply(uint8_t* buffer, std::size_t capacity,
                          const ReplyBoundary& boundary) override;
    // Drops every byte that has arrived and not been read; after a failed
    // exchange, first waits for the line to fall quiet.
    void discardInput() override;
    void replyFailed() override;
    // read(), readReply() and discardInput() that find the line lost leave
    // the record closed (isOpen() false); a read then returns 0.

    // What the record holds, for tests and diagnostics.
    uint32_t readTimeoutMs() const { return readTimeoutMs_; }
    int32_t baud() const { return settings_.baud; }
    uint8_t dataBits() const { return settings_.dataBits; }
    uint8_t parityCode() const { return settings_.parityCode; }
    uint8_t stopBitCode() const { return settings_.stopBitCode; }
    const std::string& deviceName() const { return deviceName_; }
    // True while the open line is a network connection.
    bool onNetwork() const { return isOpen() && transport_ == &networkLine_; }

    // What port 1..4 is mapped to: the line a program set for it, else
    // $MODPROTO_COMn (a device path or a network address), else
    // /dev/ttyS{n-1}.
    static std::string devicePath(uint8_t port);

private:
    // open() once the failure record has been started.
    int32_t openChecked(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                        uint8_t stopBits, int32_t timeoutMs);
    // Opens the line `path` names; its descriptor, or -1 with the reason in
    // lastOpenFailure().
    int openLine(const std::string& path, const PortOptions& options);
    void explainNetworkFailure(OpenFailure& why) const;
    // Bytes into `buffer` until `windowEnd`, or, once `boundary` says its
    // reply has begun, on while the reply keeps coming (see the top).
    std::size_t gather(uint8_t* buffer, std::size_t capacity, SteadyClock::time_point windowEnd,
                       const ReplyBoundary* boundary);
    // The wait for a quiet line after a failed exchange.
    void awaitQuiet();
    uint32_t bitsPerCharacter() const;
    void release();
    // The line is gone: closes the record (see the top of this file).
    void lose();

    std::string deviceName_; // "COM1".."COM4"
    LineSettings settings_;
    intptr_t handle_ = kNoHandle;
    uint32_t readTimeoutMs_ = 100;
    // When the request written last left the line, while its reply is due.
    std::optional<SteadyClock::time_point> requestEnd_;
    // Since when the rest of a failed reply may be on its way, and whether
    // the last reply read began at all.
    std::optional<SteadyClock::time_point> unsettledSince_;
    bool lastReadHeardBytes_ = false;
    // Where the last module operation's window began (its request's end),
    // and, after it failed with the guard on, until when its late answer may
    // still come.
    std::optional<SteadyClock::time_point> lastWindowStart_;
    std::optional<SteadyClock::time_point> lateAnswersUntil_;
    bool lateAnswerGuard_ = true;
    LineTransport* transport_ = nullptr; // the open line's, while one is open
    TLocalDevice localDevice_;
    TNetworkLine networkLine_;
};

} // namespace modproto
