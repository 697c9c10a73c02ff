// SPDX-License-Identifier: LGPL-2.1-or-later
// LineAddress: what a port is mapped to ($MODPROTO_COMn). A local device path
// as before, or a serial line behind a device server on the network:
//
//   rfc2217://HOST:PORT   telnet with the COM-PORT-OPTION (RFC 2217): the
//                         port's baud rate, data bits, parity and stop bits
//                         are set on the remote line at every open
//   tcp://HOST:PORT       a raw byte stream; the remote line keeps the
//                         settings the server was given
//
// HOST is a name, an IPv4 address or an IPv6 address in brackets
// ([::1]:7000); PORT is 1..65535. The scheme is read without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace modproto {

struct LineAddress {
    enum class Kind {
        LocalDevice, // `host` holds nothing; the text is the device path
        Rfc2217,
        RawTcp,
        Malformed, // a network scheme with a host or port that cannot be used
    };
    Kind kind = Kind::LocalDevice;
    std::string host; // brackets removed
    uint16_t port = 0;

    bool network() const { return kind == Kind::Rfc2217 || kind == Kind::RawTcp; }

    static LineAddress parse(std::string_view text);
};

} // namespace modproto
