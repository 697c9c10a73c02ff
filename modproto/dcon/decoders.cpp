// SPDX-License-Identifier: LGPL-2.1-or-later
#include "decoders.h"

#include "channel/baud_rates.h"
#include "keypad.h"

namespace modproto::dcon {

std::optional<int16_t> parseSignedValue(const uint8_t* fiveChars) {
    int value = 0;
    // Character 0 is the sign and is not checked. Each of the four digits must be 0..9, since
    // hexCharValue gives 10..16 or 255 for anything else: "-0500" gives -500, "+12A4" gives
    // nothing.
    for (int i = 1; i <= 4; ++i) {
        const uint8_t digit = hexCharValue(fiveChars[i]);
        if (digit > 9) return std::nullopt;
        value = value * 10 + digit;
    }
    return static_cast<int16_t>(fiveChars[0] == '-' ? -value : value);
}

int32_t baudForCode(uint8_t code) {
    return baudAtPosition(code);
}

uint8_t codeForBaud(int32_t baud) {
    return static_cast<uint8_t>(baudPosition(baud));
}

void translateKeyCodes(uint8_t* codes, std::size_t count) {
    // Codes after the first 0 are left as they are.
    for (std::size_t i = 0; i < count && codes[i] != 0; ++i)
        codes[i] = keypad::rowColumnCode(codes[i]);
}

} // namespace modproto::dcon
