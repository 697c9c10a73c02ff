// SPDX-License-Identifier: LGPL-2.1-or-later
#include "checksum.h"

namespace modproto::dcon {

uint8_t checksumOf(const uint8_t* bytes, std::size_t length) {
    // Kept in an unsigned int; the cast keeps only the low byte, which is the sum modulo 256.
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

std::size_t addChecksum(uint8_t* frame, std::size_t n) {
    if (n == 0) return 0;
    const uint8_t sum = checksumOf(frame, n - 1);
    const uint8_t last = frame[n - 1];
    // For "$01M" CR (n 5) the four bytes sum to 0xD2, so "D2" fills positions 4 and 5, CR moves to
    // 6, and 7 is returned.
    frame[n - 1] = static_cast<uint8_t>(kHexDigits[sum >> 4]);
    frame[n] = static_cast<uint8_t>(kHexDigits[sum & 0x0F]);
    frame[n + 1] = last;
    return n + 2;
}

bool verifyChecksum(uint8_t* reply, std::size_t& n) {
    if (n < 3) return false;
    const uint8_t sum = checksumOf(reply, n - 3);
    if (reply[n - 3] != static_cast<uint8_t>(kHexDigits[sum >> 4]) ||
        reply[n - 2] != static_cast<uint8_t>(kHexDigits[sum & 0x0F]))
        return false;
    // CR overwrites the first digit and n drops by 2, so the reply reads as if it had been sent
    // without a checksum.
    reply[n - 3] = reply[n - 1];
    n -= 2;
    return true;
}

} // namespace modproto::dcon
