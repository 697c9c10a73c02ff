// SPDX-License-Identifier: LGPL-2.1-or-later
// The pieces trace records are written with, into a caller's buffer: no
// allocation, no locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace modproto::record_text {

// `value` in decimal at `out`, at least `minDigits` digits; the characters
// written.
inline std::size_t putUnsigned(char* out, uint64_t value, int minDigits = 1) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || n < minDigits);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return static_cast<std::size_t>(n);
}

inline std::size_t putSigned(char* out, int32_t value) {
    if (value >= 0) return putUnsigned(out, static_cast<uint64_t>(value));
    out[0] = '-';
    return 1 + putUnsigned(out + 1, static_cast<uint64_t>(-static_cast<int64_t>(value)));
}

inline std::size_t putText(char* out, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

} // namespace modproto::record_text
