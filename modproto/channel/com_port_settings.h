// SPDX-License-Identifier: LGPL-2.1-or-later
// ComPortSettings: the four line settings an rfc2217:// open asks of the
// server (rate, data size, parity, stop size), in their RFC 2217 wire form,
// and the server's answers held against them.
//
// RFC 2217 has the server answer each setting with the value it now uses, so
// an answer that carries another value, or none, means the remote line does
// not run as the port asks: the settings are rejected at the first such
// answer, whatever follows, and taken only once every one of the four has
// been answered with the value asked. Answers that come before the settings
// are asked are no answers to them and count for nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "line_transport.h"

namespace modproto {

class ComPortSettings {
public:
    static constexpr std::size_t kCount = 4;
    static constexpr std::size_t kValueMax = 4; // the rate's; the others take one byte

    enum class Verdict { Pending, Confirmed, Rejected };

    // A value in wire form (unescaped).
    struct Value {
        std::array<uint8_t, kValueMax> bytes{};
        std::size_t length = 0;
    };

    // Asks `settings` anew: every answer so far is forgotten.
    void ask(const LineSettings& settings);
    // What setting command `command` (1..4) carries.
    const Value& asked(uint8_t command) const { return asked_[command - 1]; }

    // The server's answer to setting command `command` (1..4): `length`
    // value bytes at `value`, of which only the first kValueMax are read.
    void answer(uint8_t command, const uint8_t* value, std::size_t length);
    Verdict verdict() const;

    // Why the settings are not taken, for a person: the rejected answer, or
    // the first setting still unanswered ("the server set 300 bit/s", "the
    // server did not confirm the parity"). Written into `text` (`size`
    // bytes, cut to fit, always terminated).
    void describeFailure(char* text, std::size_t size) const;

private:
    struct Rejection {
        uint8_t command = 0; // 0: none
        Value value;
        std::size_t length = 0; // as the server sent it, maybe longer than kept
    };

    bool asking_ = false;
    std::array<Value, kCount> asked_{};
    std::array<bool, kCount> confirmed_{};
    Rejection rejection_;
};

} // namespace modproto
