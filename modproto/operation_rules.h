// SPDX-License-Identifier: LGPL-2.1-or-later
// Rules both protocols apply alike, whatever frame they then build: the
// argument checks made before anything is sent, how outputs reach the
// caller's variables and buffers, and how a character pattern is packed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "modproto.h"
#include "result_codes.h"

namespace modproto {

// ---- Outputs ---------------------------------------------------------------

// Writes an output the caller passed; a null output is skipped.
template <typename T, typename V> void store(T* output, V value) {
    if (output) *output = static_cast<T>(value);
}

// Copies `bytes` into a caller's buffer that holds `bound` bytes: whatever a
// module sent, nothing is written past it, and no terminator is added. A
// null buffer is skipped.
void storeBytes(uint8_t* buffer, std::size_t bound, std::span<const uint8_t> bytes);

// An identity text (name, firmware version, serial number).
inline void storeText(char* text, std::span<const uint8_t> bytes) {
    storeBytes(reinterpret_cast<uint8_t*>(text), MODPROTO_TEXT_MAX, bytes);
}

// The key codes HMIReadKbd delivers.
inline void storeKeyCodes(uint8_t* codes, std::span<const uint8_t> keys) {
    storeBytes(codes, MODPROTO_KEYS_MAX, keys);
}

// ---- Argument checks -------------------------------------------------------
// Each returns true when it refuses the arguments; it has then reported 20 and
// the operation must send nothing.

// An input the operation reads (a text, a name, a pattern) must be given.
bool refuseMissingInput(const void* input, int32_t* result);
// A pattern goes to slot 0..7 and needs its 40 dot bytes.
bool refuseCharPattern(uint8_t slot, const uint8_t* pattern, int32_t* result);
// Each display-mode flag is one bit of what is sent, so it must be 0 or 1: a
// larger value would set its neighbour's bit.
bool refuseDisplayMode(uint8_t blinkingCursor, uint8_t steadyCursor, uint8_t displayOn,
                       uint8_t save, int32_t* result);
// Backlight mode 0 (on/off) or 1 (smooth).
bool refuseBacklightMode(uint8_t smooth, int32_t* result);

// ---- Character patterns ----------------------------------------------------

// User characters and their patterns occupy slots 0..7.
inline constexpr uint8_t kCharSlots = 8;
// A pattern is 8 rows of 5 dots, one byte per dot (non-zero = lit).
inline constexpr std::size_t kPatternRows = 8;
inline constexpr std::size_t kPatternDots = 5;
static_assert(kPatternRows * kPatternDots == MODPROTO_PATTERN_SIZE);

// Row `row` of a pattern as 5 bits: the leftmost dot is bit 4.
uint8_t patternRow(const uint8_t* pattern, std::size_t row);

} // namespace modproto
