// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_checks.h"

namespace modsim {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
}

// Bytes add as unsigned char, so those above 0x7F count 128 to 255, and only the low byte is kept;
// "$01M" gives 0x24 + 0x30 + 0x31 + 0x4D = 0xD2.
uint8_t dconSum(std::string_view bytes) {
    unsigned sum = 0;
    for (unsigned char c : bytes)
        sum += c;
    return static_cast<uint8_t>(sum & 0xFF);
}

std::string withDconChecksum(std::string_view body) {
    const uint8_t sum = dconSum(body);
    std::string out(body);
    out += kHex[sum >> 4];
    out += kHex[sum & 0xF];
    return out;
}

std::optional<std::string> withoutDconChecksum(std::string_view body) {
    // Needs at least one payload byte ahead of the two check digits.
    if (body.size() < 3) return std::nullopt;
    const std::string_view payload = body.substr(0, body.size() - 2);
    const uint8_t sum = dconSum(payload);
    if (body[body.size() - 2] != kHex[sum >> 4] || body[body.size() - 1] != kHex[sum & 0xF])
        return std::nullopt;
    return std::string(payload);
}

uint16_t modbusCrc(std::string_view bytes) {
    uint16_t crc = 0xFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

std::string withModbusCrc(std::string_view frame) {
    const uint16_t crc = modbusCrc(frame);
    std::string out(frame);
    out += static_cast<char>(crc & 0xFF);
    out += static_cast<char>(crc >> 8);
    return out;
}

bool modbusCrcValid(std::string_view frame) {
    // Running the CRC over a frame that ends in its own CRC, low byte first, leaves 0, so the
    // frame is checked whole without splitting off the last two bytes.
    return frame.size() >= 4 && modbusCrc(frame) == 0;
}

} // namespace modsim
