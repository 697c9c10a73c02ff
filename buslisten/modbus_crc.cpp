// SPDX-License-Identifier: GPL-3.0-or-later
#include "buslisten/modbus_crc.h"

#include <array>

namespace buslisten {

namespace {

// Entry n is the CRC register after shifting byte value n through eight reflected steps of 0xA001,
// so a whole byte costs one lookup in modbusCrcAdd.
constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

} // namespace

uint16_t modbusCrcAdd(uint16_t crc, uint8_t byte) {
    // The low register byte XOR the new byte picks the entry; the high byte moves down into its
    // place.
    return static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ byte) & 0xFF]);
}

uint16_t modbusCrc(std::string_view bytes) {
    uint16_t crc = kModbusCrcStart;
    for (const char c : bytes)
        crc = modbusCrcAdd(crc, static_cast<uint8_t>(c));
    return crc;
}

bool modbusCrcChecksOut(std::string_view frame) {
    // At least one byte must come before the two CRC bytes.
    if (frame.size() < 3) return false;
    const uint16_t crc = modbusCrc(frame.substr(0, frame.size() - 2));
    return static_cast<uint8_t>(frame[frame.size() - 2]) == (crc & 0xFF) &&
           static_cast<uint8_t>(frame[frame.size() - 1]) == (crc >> 8);
}

} // namespace buslisten
