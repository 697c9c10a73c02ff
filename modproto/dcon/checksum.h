// SPDX-License-Identifier: LGPL-2.1-or-later
// The DCON checksum: the sum of a frame's bytes modulo 256 as two upper-case
// hexadecimal digits, carried just before the frame's final byte (CR).
#pragma once

#include <cstddef>
#include <cstdint>

namespace modproto::dcon {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Sum of `length` bytes modulo 256.
uint8_t checksumOf(const uint8_t* bytes, std::size_t length);

// Inserts the checksum of bytes 0..n-2 before byte n-1 (the final byte moves
// to n+1). The buffer must hold n+2 bytes. Returns the new length; a frame of
// fewer than one byte is left as it is.
std::size_t addChecksum(uint8_t* frame, std::size_t n);

// Verifies the two digits before a reply's last byte against the sum of the
// bytes before them, then moves the last byte down over the digits. Returns
// false (and changes nothing) when the reply is shorter than 3 bytes or the
// digits do not match; lower-case digits never match.
bool verifyChecksum(uint8_t* reply, std::size_t& n);

} // namespace modproto::dcon
