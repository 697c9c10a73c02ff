// SPDX-License-Identifier: GPL-3.0-or-later
// What a port mapping names: a local device, or a network line with its host
// and port; anything a connection could not be made from is malformed.
#include <gtest/gtest.h>

#include "channel/line_address.h"

using modproto::LineAddress;
using Kind = LineAddress::Kind;

TEST(LineAddress, MappingsAsTheyAreRead) {
    struct Case {
        const char* text;
        Kind kind;
        const char* host;
        uint16_t port;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", Kind::LocalDevice, "", 0},
        {"/tmp/tcp://x:1", Kind::LocalDevice, "", 0}, // a path that merely contains a scheme
        {"rfc2217://127.0.0.1:7000", Kind::Rfc2217, "127.0.0.1", 7000},
        {"RFC2217://device-server.local:2001", Kind::Rfc2217, "device-server.local", 2001},
        {"tcp://10.0.0.5:4001", Kind::RawTcp, "10.0.0.5", 4001},
        {"tcp://[::1]:65535", Kind::RawTcp, "::1", 65535},
        {"rfc2217://[fe80::1%eth0]:1", Kind::Rfc2217, "fe80::1%eth0", 1},
        // No port, or one that is not 1..65535 in digits.
        {"rfc2217://127.0.0.1", Kind::Malformed, "", 0},
        {"tcp://127.0.0.1:", Kind::Malformed, "", 0},
        {"tcp://127.0.0.1:0", Kind::Malformed, "", 0},
        {"tcp://127.0.0.1:65536", Kind::Malformed, "", 0},
        {"tcp://127.0.0.1:70x", Kind::Malformed, "", 0},
        {"tcp://127.0.0.1:+70", Kind::Malformed, "", 0},
        {"tcp://127.0.0.1:7000/extra", Kind::Malformed, "", 0},
        // Brackets missing, unclosed, empty, or not followed by the port.
        {"tcp://::1:7000", Kind::Malformed, "", 0},
        {"tcp://[::1:7000", Kind::Malformed, "", 0},
        {"tcp://::1]:7000", Kind::Malformed, "", 0},
        {"tcp://[]:7000", Kind::Malformed, "", 0},
        {"tcp://[::1]7000", Kind::Malformed, "", 0},
        {"tcp://[::1]", Kind::Malformed, "", 0},
        // No host.
        {"rfc2217://:7000", Kind::Malformed, "", 0},
        {"tcp://", Kind::Malformed, "", 0},
    };
    for (const Case& c : cases) {
        const LineAddress address = LineAddress::parse(c.text);
        EXPECT_EQ(address.kind, c.kind) << c.text;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}
