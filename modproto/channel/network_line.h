// SPDX-License-Identifier: LGPL-2.1-or-later
// TNetworkLine: a serial line behind a device server (ser2net, an
// Ethernet-to-RS-485 box) as a port's transport, over one TCP connection.
//
// rfc2217:// speaks telnet with the COM-PORT-OPTION: the open sets the
// remote line to the port's settings and returns once the server has
// confirmed each with the value asked (com_port_settings.h), so the first
// request already goes out at the new rate; a server that answers with
// another value, or none, fails the open. tcp:// is the raw stream; the
// server's line keeps the settings it was configured with, whatever the port
// asks for.
//
// The open is bounded: connecting (every address the name resolves to, in
// turn) and, for RFC 2217, the negotiation must be done within kOpenBoundMs,
// by the clock: whatever the server sends (telnet commands, subnegotiations,
// data) never holds the open past it. Name resolution itself is the system
// resolver's (numeric addresses and /etc/hosts answer at once). A failed open
// keeps a reason a person can read (failureReason()).
//
// A connection the server closes or resets is a lost line; one that goes
// silent is found by TCP keep-alive probes and a user time-out (kDeadAfterMs)
// and is then lost too. No lock file: the server arbitrates who holds its
// line.
#pragma once

#include <chrono>

#include "line_address.h"
#include "line_transport.h"
#include "open_failure.h"
#include "telnet_codec.h"

namespace modproto {

class TNetworkLine final : public LineTransport {
public:
    static constexpr int kOpenBoundMs = 2000;
    static constexpr int kDeadAfterMs = 10000;
    static constexpr std::size_t kReasonMax = 160;

    TNetworkLine() = default;
    ~TNetworkLine() = default; // an open connection stays open, like the port record
    TNetworkLine(const TNetworkLine&) = delete;
    TNetworkLine& operator=(const TNetworkLine&) = delete;

    // Connects to `address` (rfc2217:// or tcp://) and, for RFC 2217, sets
    // the remote line, all within `bound`; the descriptor, or -1 (errno tells
    // why: refused, unreachable, timed out, EHOSTUNREACH for a name not
    // found, EPROTONOSUPPORT for a server that refuses port control or
    // confirms other settings than asked; failureReason() in words).
    int open(const LineAddress& address, const LineSettings& settings,
             std::chrono::milliseconds bound = std::chrono::milliseconds(kOpenBoundMs));
    // Why the last open failed; empty after one that succeeded.
    const char* failureReason() const { return reason_; }
    // Which step the last open failed at.
    enum class FailedStep { None, NameLookup, Connect, PortControl };
    FailedStep failedStep() const { return failedStep_; }
    void release() override;

    int descriptor() const override { return fd_; }
    Step receive(uint8_t* buffer, std::size_t capacity) override;
    Step send(const uint8_t* data, std::size_t length) override;
    bool sending() const override { return telnet_ && codec_.outgoingLength() > 0; }
    // The server's line is out of sight: the port record counts the
    // request's wire time instead.
    void drain(SteadyClock::time_point) override {}
    bool dropInput() override;

private:
    using Clock = std::chrono::steady_clock;

    int connectWithin(const LineAddress& address, Clock::time_point deadline);
    bool setRemoteLine(const LineSettings& settings, Clock::time_point deadline);
    // Keeps the reason of a failing open (printf-style).
    [[gnu::format(printf, 2, 3)]] void fail(const char* format, ...);
    // Sends what the codec has queued, as far as the socket takes it now;
    // the bytes sent, or -1 when the connection is gone.
    long pushOutgoing();
    // Everything queued out, then incoming bytes handled (their data
    // dropped) until `done` holds; false at the deadline (errno ETIMEDOUT)
    // or a lost line (ECONNRESET).
    template <typename Done> bool exchangeUntil(Clock::time_point deadline, Done done);

    int fd_ = -1;
    bool telnet_ = false;
    TelnetCodec codec_;
    char reason_[kReasonMax] = "";
    FailedStep failedStep_ = FailedStep::None;
};

// What a failed open of a network line tells a user: by the step it failed
// at and the error it ended with.
OpenFailure::Kind networkFailureKind(TNetworkLine::FailedStep step, int error);

} // namespace modproto
