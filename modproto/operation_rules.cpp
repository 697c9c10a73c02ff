// SPDX-License-Identifier: LGPL-2.1-or-later
#include "operation_rules.h"

#include <algorithm>
#include <cstring>

namespace modproto {

// Copies min(size, bound) bytes and leaves the rest of the buffer as it was: 3 bytes into a
// 16-byte buffer write just 3. An empty span copies nothing, and memcpy is then never reached.
void storeBytes(uint8_t* buffer, std::size_t bound, std::span<const uint8_t> bytes) {
    if (!buffer) return;
    const std::size_t n = std::min(bytes.size(), bound);
    if (n) std::memcpy(buffer, bytes.data(), n);
}

namespace {
// Returns true on refusal; an accepted call leaves the result untouched for the operation to
// report later.
bool refuseUnless(bool valid, int32_t* result) {
    if (!valid) report(result, kBadArgument);
    return !valid;
}
} // namespace

bool refuseMissingInput(const void* input, int32_t* result) {
    return refuseUnless(input != nullptr, result);
}

bool refuseCharPattern(uint8_t slot, const uint8_t* pattern, int32_t* result) {
    return refuseUnless(slot < kCharSlots && pattern, result);
}

bool refuseDisplayMode(uint8_t blinkingCursor, uint8_t steadyCursor, uint8_t displayOn,
                       uint8_t save, int32_t* result) {
    return refuseUnless(blinkingCursor <= 1 && steadyCursor <= 1 && displayOn <= 1 && save <= 1,
                        result);
}

bool refuseBacklightMode(uint8_t smooth, int32_t* result) {
    return refuseUnless(smooth <= 1, result);
}

// Reads the 5 bytes of row `row`, first dot first: dots 1,0,0,0,1 give binary 10001, that is 17.
// The caller keeps row below 8 and pattern non-null.
uint8_t patternRow(const uint8_t* pattern, std::size_t row) {
    const uint8_t* dots = pattern + row * kPatternDots;
    uint8_t bits = 0;
    for (std::size_t d = 0; d < kPatternDots; ++d)
        bits = static_cast<uint8_t>(bits << 1 | (dots[d] != 0));
    return bits;
}

} // namespace modproto
