// SPDX-License-Identifier: LGPL-2.1-or-later
// What makes a DCON reply the answer to the request just sent, checked before
// any field of it is decoded: the verdict, the address the reply repeats, the
// digits of every numeric field, and the CR that ends it. A reply that fails
// is not data, whatever its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reply.h"

namespace modproto::dcon {

// A reply's form, one character per position from the verdict on:
//   'v'  an accepting verdict, "!" or ">"
//   'a'  a digit of the address the reply repeats (the first 'a' the high
//        digit, the second the low one)
//   'x'  a hexadecimal digit ("0".."9", "A".."F")
//   'd'  a decimal digit
//   'b'  "0" or "1"
//   's'  a sign, "+" or "-"
//   'p'  an output port, "A" or "B"
//   '.'  any byte but CR (type characters)
// Any other character stands for itself ("!", ">", "?", "0").
//
// The plain acknowledgement of a command: a verdict and the address.
inline constexpr std::string_view kAcknowledged = "vaa";
// A module's refusal of a command it does not take.
inline constexpr std::string_view kRefused = "?aa";

// True when the reply holds the form from position 0 and ends in CR, with no
// CR before that: bytes between the form and the CR (a text, more values)
// are the operation's to check. A "?" refusal never matches a form that
// does not begin with "?".
bool hasForm(const DconReply& reply, std::string_view form, uint8_t address);

// True when positions `position` on, inside a reply that hasForm() accepted,
// hold `form` (repeated fields: key codes, analog values) before the CR.
bool fieldsAt(const DconReply& reply, std::size_t position, std::string_view form);

} // namespace modproto::dcon
