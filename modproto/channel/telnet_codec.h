// SPDX-License-Identifier: LGPL-2.1-or-later
// TelnetCodec: the telnet session of an rfc2217:// line, as bytes in and
// bytes out, with no I/O of its own (the network line moves the bytes).
//
// Data is binary both ways: the codec asks for the BINARY option in both
// directions at the start, doubles every 0xFF (IAC) of outgoing data and
// undoubles it in incoming data, so a MODBUS frame crosses unchanged. Incoming
// telnet commands are taken out of the data: option requests are answered
// (BINARY and SUPPRESS-GO-AHEAD accepted, COM-PORT-OPTION offered by us,
// everything else - ECHO included - refused), and the server's answers to
// COM-PORT-OPTION settings (RFC 2217) are held against what was asked
// (com_port_settings.h), so the open can wait until the remote line runs
// with the port's settings.
//
// Everything the codec wants to send (answers, settings, escaped data) waits
// in one outgoing queue, in order, so a reply can never cut into an escaped
// pair.
//
// A subnegotiation that runs on for kSubAbandon bytes without its IAC SE is
// given up and what follows is data again: a server whose stream is broken
// (an unescaped 0xFF in its data, say) then costs the bytes up to that
// point, not every byte it will ever send.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "com_port_settings.h"
#include "line_transport.h"

namespace modproto {

namespace telnet {
inline constexpr uint8_t kIac = 255;
inline constexpr uint8_t kDont = 254;
inline constexpr uint8_t kDo = 253;
inline constexpr uint8_t kWont = 252;
inline constexpr uint8_t kWill = 251;
inline constexpr uint8_t kSb = 250;
inline constexpr uint8_t kSe = 240;

inline constexpr uint8_t kBinary = 0;
inline constexpr uint8_t kEcho = 1;
inline constexpr uint8_t kSuppressGoAhead = 3;
inline constexpr uint8_t kComPortOption = 44;

// COM-PORT-OPTION commands from client to server; the server answers each
// with the same command plus kServerReply, carrying the value in use.
inline constexpr uint8_t kSetBaudRate = 1;
inline constexpr uint8_t kSetDataSize = 2;
inline constexpr uint8_t kSetParity = 3;
inline constexpr uint8_t kSetStopSize = 4;
inline constexpr uint8_t kSetControl = 5;
inline constexpr uint8_t kServerReply = 100;

// kSetControl values.
inline constexpr uint8_t kNoFlowControl = 1;
inline constexpr uint8_t kDtrOff = 9;
inline constexpr uint8_t kRtsOff = 12;
} // namespace telnet

class TelnetCodec {
public:
    static constexpr std::size_t kOutgoingMax = 512;

    // A new session: forgets everything and queues the opening requests
    // (BINARY both ways, SUPPRESS-GO-AHEAD both ways, and COM-PORT-OPTION
    // when `comPort`).
    void start(bool comPort);

    // Takes `count` bytes received from the server, in place: the data
    // bytes among them are moved to the front and their number returned.
    // Commands may be split across calls.
    std::size_t decode(uint8_t* bytes, std::size_t count);

    // Queues data escaped, as much as fits without splitting an escaped
    // 0xFF; returns how many bytes of `data` were taken.
    std::size_t queueData(const uint8_t* data, std::size_t length);
    // Queues the port settings (baud rate, data size, parity, stop size, in
    // the order RFC 2217 recommends), then no flow control and DTR and RTS
    // off, as a local line has them. False when the queue has no room.
    bool queuePortSettings(const LineSettings& settings);

    const uint8_t* outgoing() const { return outgoing_.data(); }
    std::size_t outgoingLength() const { return outgoingLength_; }
    // The first `count` queued bytes went out.
    void sent(std::size_t count);

    // The server agreed to COM-PORT-OPTION / refused it.
    bool comPortAgreed() const { return local_[telnet::kComPortOption].on; }
    bool comPortRefused() const { return comPortRefused_; }
    // The settings queued last and the server's answers to them.
    const ComPortSettings& portSettings() const { return portSettings_; }

private:
    enum class State { Data, Command, Option, SubOption, SubData, SubCommand };
    struct OptionState {
        bool on = false;
        bool asked = false; // our request is out, its answer not yet in
    };
    static constexpr std::size_t kSubMax = 16;     // longer subnegotiations are cut
    static constexpr std::size_t kSubAbandon = 64; // and this long, given up

    // One byte after an IAC (outside a subnegotiation, or ending one).
    void command(uint8_t byte, uint8_t* bytes, std::size_t& data);
    void negotiate(uint8_t verb, uint8_t option);
    void subnegotiation();
    bool accepts(bool ours, uint8_t option) const;
    void request(uint8_t verb, uint8_t option);
    bool queue(const uint8_t* bytes, std::size_t length);
    void keepSubByte(uint8_t byte);
    bool queueComPortCommand(uint8_t command, const uint8_t* value, std::size_t length);

    State state_ = State::Data;
    uint8_t verb_ = 0;
    uint8_t subOption_ = 0;
    std::array<uint8_t, kSubMax> sub_{};
    std::size_t subLength_ = 0; // as sent, unescaped; only kSubMax kept
    std::size_t subBytes_ = 0;  // on the wire, escapes included
    bool comPort_ = false;
    bool comPortRefused_ = false;
    ComPortSettings portSettings_;
    std::array<OptionState, 256> local_{};  // options we perform (WILL)
    std::array<OptionState, 256> remote_{}; // options the server performs (DO)
    std::array<uint8_t, kOutgoingMax> outgoing_{};
    std::size_t outgoingLength_ = 0;
};

} // namespace modproto
