#include "decoders.h"

#include <array>

#include "channel/baud_rates.h"

namespace modproto::dcon {

std::optional<int16_t> parseSignedValue(const uint8_t* fiveChars) {
    int value = 0;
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

namespace {

constexpr std::size_t kKeys = 30;
constexpr std::size_t kKeysPerRow = 6;

constexpr std::array<uint8_t, kKeys> kKeyCodeTable = [] {
    std::array<uint8_t, kKeys> table{};
    for (std::size_t k = 0; k < kKeys; ++k)
        table[k] = static_cast<uint8_t>((k / kKeysPerRow + 1) * 16 + (k % kKeysPerRow + 1));
    return table;
}();

} // namespace

uint8_t keyRowColumnCode(uint8_t keyNumber) {
    // Key numbers above 30 (a panel fault or a garbled reply) would index past
    // the table; they map to 0 so the caller never sees another key's code.
    if (keyNumber < 1 || keyNumber > kKeys) return 0;
    return kKeyCodeTable[keyNumber - 1];
}

void translateKeyCodes(uint8_t* codes, std::size_t count) {
    for (std::size_t i = 0; i < count && codes[i] != 0; ++i)
        codes[i] = keyRowColumnCode(codes[i]);
}

} // namespace modproto::dcon
