// SPDX-License-Identifier: GPL-3.0-or-later
// ServerScript: a fuzz input read as what a device server sends on an
// rfc2217:// line, element by element, together with what those elements
// mean - the data they carry and the settings they confirm - worked out
// here, independently of the codec, for the rfc2217_server target's checks.
//
// Input: the settings the client asks, then elements until the input ends
// (operand bytes past its end read as 0):
//
//   bytes 0-3  the rate (little-endian, any 32-bit value)
//   byte 4     the data size (any value)
//   byte 5, 6  the parity code (mod 5), the stop bit code (mod 3)
//   then an element code (mod 10) and its operands:
//   0 data            n (mod 32), n bytes: sent with every 0xFF doubled
//   1 command         c: IAC and 240 + c mod 10 (SE, NOP, data mark ... GA)
//   2 negotiation     v, o: IAC, WILL/WONT/DO/DONT (v mod 4), option o
//   3 answer          s, k: the answer to setting s (mod 4, + 1) carrying,
//                     by k (mod 4): the value asked; another value of the
//                     same length (its bytes follow); no value; a value of
//                     another length (n mod 8, its bytes follow)
//   4 subnegotiation  o, c, n (mod 24), n bytes: IAC SB o c ... IAC SE,
//                     never the answer to a setting
//   5 piece break     what follows leaves in a write of its own
//   6 await           the server waits for the client's settings
//   7 flood           n (mod 8, + 1), n bytes sent round and round (last)
//   8 hold            silence until the client closes (last)
//   9 raw             n (mod 16), n bytes sent as they are
// An input that ends without a flood or hold has the server close the
// connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "channel/com_port_settings.h"
#include "scripted_telnet_server.h"

namespace fuzzing {

struct ServerScript {
    using Verdict = modproto::ComPortSettings::Verdict;

    ServerScript(const uint8_t* data, std::size_t size);

    modproto::LineSettings settings;
    testsupport::ScriptedTelnetServer::Script steps;

    // The data bytes the elements carry, unescaped. With `dataExact` a codec
    // that takes the steps in turn (the settings asked at each await)
    // decodes exactly these, followed by whatever a flood brings when
    // `flooded`. Raw bytes leave both checks off.
    std::string data;
    bool dataExact = true;
    bool flooded = false;

    // With `answersKnown` (no raw bytes, no 0xFF in a flood's pattern):
    // what such a codec must make of the answers (`codecVerdict`), and
    // whether an open against the server could ever take the settings
    // (`openMayConfirm`) - the answers from some point at or before the
    // first await up to the next await (nothing after it is ever sent)
    // give all four values asked before any other.
    bool answersKnown = true;
    Verdict codecVerdict = Verdict::Pending;
    bool openMayConfirm = false;
};

} // namespace fuzzing
