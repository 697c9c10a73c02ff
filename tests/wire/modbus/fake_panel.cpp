// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "modbus/crc.h"

namespace testsupport {

namespace {
// Converts to an unsigned byte so that values of 0x80 and above compare and shift as 128..255, not
// as negative chars.
uint8_t u8(char c) {
    return static_cast<uint8_t>(c);
}
// Keeps only the low 8 bits. For example, c8(0x1E8) gives 0xE8.
char c8(int v) {
    return static_cast<char>(v & 0xFF);
}
} // namespace

// Splits on whitespace and parses each token as base 16, so "01 0D" gives two bytes. An empty text
// gives no bytes, and std::stoi throws on a token with no hex digits.
Bytes hexBytes(const std::string& text) {
    std::istringstream in(text);
    Bytes out;
    std::string item;
    while (in >> item)
        out += c8(std::stoi(item, nullptr, 16));
    return out;
}

// For a 2-byte body the frame is 4 bytes long, with the CRC's low byte first.
Bytes rtu(const Bytes& body) {
    const uint16_t crc =
        modproto::modbus::crc16(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    return body + c8(crc & 0xFF) + c8(crc >> 8);
}

// Recomputes the frame through rtu and compares it with the frame as received. A mismatch records
// a non-fatal failure but still returns the body, so the test goes on.
Bytes withoutCrc(const Bytes& frame) {
    if (frame.size() < 2) {
        ADD_FAILURE() << "frame too short: " << hex(frame);
        return frame;
    }
    Bytes body = frame.substr(0, frame.size() - 2);
    EXPECT_EQ(rtu(body), frame) << "bad CRC on " << hex(frame);
    return body;
}

// Each frame's CRC is checked on the way, and the bodies come out in the order the peer served
// them.
std::vector<std::string> servedBodies(const PtyPeer& peer) {
    std::vector<std::string> out;
    for (const Bytes& frame : peer.served())
        out.push_back(hex(withoutCrc(frame)));
    return out;
}

// Polls every 2 ms. The one-second deadline turns a request that never arrives into a count
// mismatch instead of a hang.
void stopAfter(PtyPeer& peer, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (peer.served().size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Long enough for one more frame to be taken in: an extra request shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peer.stopServing();
}

// seen_ counts every request, replaced ones too, so the keys of replace are 0-based arrival
// positions. A replacement is sent as given, with no CRC added, which lets a test send a bad CRC
// or junk.
std::optional<Bytes> FakePanel::answer(const Bytes& request) {
    const std::size_t index = seen_++;
    if (auto it = replace.find(index); it != replace.end()) {
        if (it->second.empty()) return std::nullopt;
        return it->second;
    }
    const Bytes body = withoutCrc(request);
    if (body.size() < 2 || body[0] == 0) return std::nullopt; // broadcasts get no answer
    auto reply = normalAnswer(body);
    if (!reply) return std::nullopt;
    return rtu(*reply);
}

// Diagnostics are handled before the listen-only check, so sub-function 1 can end listen-only
// mode, while sub-function 4 enters it and is itself not answered.
std::optional<Bytes> FakePanel::normalAnswer(const Bytes& body) {
    const Bytes head = body.substr(0, 2);
    const uint8_t function = u8(body[1]);
    if (function == 0x08) {
        const int sub = u8(body[2]) << 8 | u8(body[3]);
        if (sub == 4) {
            listenOnly = true;
            return std::nullopt;
        }
        if (sub == 1) listenOnly = false;
        if (listenOnly) return std::nullopt;
        return body; // echo, data word 0
    }
    if (listenOnly) return std::nullopt;
    switch (function) {
    // The byte count is 1 + 1 + 20 + 8 + 1 = 31.
    case 0x11: {
        // The byte count covers what follows it: type, run indicator, name,
        // serial number and display size.
        Bytes id = head + c8(31) + c8(moduleType) + c8(0xFF);
        id += name + Bytes(20 - std::min<std::size_t>(20, name.size()), '\0');
        id += serial + Bytes(8 - std::min<std::size_t>(8, serial.size()), '\0');
        id += c8(largeDisplay ? 1 : 0);
        return id;
    }
    // A 0xFF first byte is a read of parameter body[3], answered as 00 and the value. Any other
    // request is a write of body[5]. For example, "01 0D 00 01 00 03" sets parameters[1] to 3.
    // Parameter 0xCD is never stored.
    case 0x0D:
        if (u8(body[2]) == 0xFF) return body + c8(0) + c8(parameters[u8(body[3])]);
        if (u8(body[3]) != 0xCD) parameters[u8(body[3])] = u8(body[5]);
        return body.substr(0, 6);
    case 0x01:
        return head + c8(1) + c8(outputs);
    case 0x02:
        return head + c8(1) + c8(inputs);
    // 18 bytes is nine registers: the key count, then the eight key registers, each with a zero
    // high byte.
    case 0x04: {
        Bytes regs = head + c8(18) + c8(0) + c8(keyCount);
        for (uint8_t key : keys)
            regs += Bytes(1, 0) + c8(key);
        return regs;
    }
    case 0x07:
        return head + c8(exceptionStatus);
    // Only a write of eight coils from coil 0 changes outputs. Other coil writes, such as a single
    // coil at 0x0B, are just echoed.
    case 0x0F:
        if (u8(body[3]) == 0 && u8(body[5]) == 8) outputs = u8(body[7]);
        return body.substr(0, 6);
    case 0x05:
    case 0x06:
    case 0x10:
        return body.substr(0, 6);
    // Any other function gets exception 1, with 0x80 set in the function code.
    default:
        return head.substr(0, 1) + c8(function | 0x80) + c8(1);
    }
}

} // namespace testsupport
