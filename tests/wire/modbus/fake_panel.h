// SPDX-License-Identifier: GPL-3.0-or-later
// FakePanel: an operator panel with MODBUS firmware as the wire tests need
// it, answering through PtyPeer::serve. It keeps a little state (identity,
// parameters, coils, inputs, keys, listen-only mode) and lets a test replace
// the answer to any one request to inject exceptions, silence or garbage.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pty_peer.h"

namespace testsupport {

// "01 0D FF 00" -> bytes.
Bytes hexBytes(const std::string& text);
// A frame with its CRC appended (low byte first).
Bytes rtu(const Bytes& body);
// A frame without its CRC; fails the test when the CRC does not check out.
Bytes withoutCrc(const Bytes& frame);

// Read window for sessions a FakePanel serves from its thread: its answers
// must arrive within it even on a busy machine.
inline constexpr int kServedWindowMs = 150;

struct FakePanel {
    uint8_t moduleType = 1;
    bool largeDisplay = false;
    Bytes name = "OPXDISP"; // padded with zeros to 20 bytes
    Bytes serial = "12345678";
    std::array<uint8_t, 256> parameters{};
    uint8_t outputs = 0; // coils 0..7
    uint8_t inputs = 0;  // discrete inputs 0..7
    uint8_t exceptionStatus = 0;
    uint8_t keyCount = 0; // input register 80
    std::array<uint8_t, 8> keys{};
    bool listenOnly = false;
    // Raw bytes to send instead of the normal answer to request n (0-based);
    // an empty string means silence.
    std::map<std::size_t, Bytes> replace;

    // The answer to one request frame, as a module would give it.
    std::optional<Bytes> answer(const Bytes& request);
    PtyPeer::Handler handler() {
        return [this](const Bytes& request) { return answer(request); };
    }

private:
    std::optional<Bytes> normalAnswer(const Bytes& body);
    std::size_t seen_ = 0;
};

// The request bodies (CRC checked and removed) a peer has served.
std::vector<std::string> servedBodies(const PtyPeer& peer);
// Stops serving a little after `count` requests have been seen (or after a
// second, so a missing request fails the test instead of hanging it). A broadcast
// returns before the peer has taken its frame in.
void stopAfter(PtyPeer& peer, std::size_t count);

} // namespace testsupport
