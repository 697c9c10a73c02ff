// SPDX-License-Identifier: GPL-3.0-or-later
// A selected, initialised protocol with COM1 open on a PtyPeer, through the
// library's C interface, closed and released again at the end of a test.
#pragma once

#include <gtest/gtest.h>

#include "modproto.h"
#include "pty_peer.h"

namespace testsupport {

class LibrarySession {
public:
    // protocol 1 DCON, 2 MODBUS. An answered operation ends at its reply, so
    // the read window only has to outlast a test peer that answers from a
    // thread of its own on a busy machine; silence costs the whole window.
    explicit LibrarySession(int protocol, int timeoutMs = 150, int32_t baud = 9600)
        : com_(1, peer_.slavePath()) {
        EXPECT_EQ(ProtocolSwitch(protocol), 1);
        ProtocolInit();
        int32_t result = -1;
        handle_ = OpenPort(1, baud, 8, 0, 1, timeoutMs, &result);
        EXPECT_EQ(result, MODPROTO_OK);
        EXPECT_NE(handle_, 0);
    }
    ~LibrarySession() {
        int32_t result = -1;
        ClosePort(handle_, &result);
        ProtocolDone();
    }
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    PtyPeer& peer() { return peer_; }
    modproto_handle handle() const { return handle_; }

private:
    PtyPeer peer_;
    ScopedComPort com_;
    modproto_handle handle_ = 0;
};

} // namespace testsupport
