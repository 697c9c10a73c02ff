// SPDX-License-Identifier: LGPL-2.1-or-later
// DconReply: one reply as the read step delivered it (checksum already
// removed), in a fixed buffer of the largest size a read delivers. Fields
// sit at fixed positions counted from the verdict character (position 0);
// nothing past `length` is ever part of the reply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "channel/serial_channel.h"
#include "decoders.h"

namespace modproto::dcon {

struct DconReply {
    std::array<uint8_t, TSerialChannel::kReadMax> bytes;
    std::size_t length = 0;

    // Accessors for positions reply_check.h has found in the reply.
    uint8_t at(std::size_t position) const { return bytes[position]; }
    uint8_t digit(std::size_t position) const { return hexCharValue(bytes[position]); }
    uint8_t field(std::size_t position) const {
        return twoDigitField(bytes[position], bytes[position + 1]);
    }
    bool is(std::size_t position, char c) const { return bytes[position] == uint8_t(c); }
};

} // namespace modproto::dcon
