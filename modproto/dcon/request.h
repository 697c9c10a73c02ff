// SPDX-License-Identifier: LGPL-2.1-or-later
// DconRequest: one DCON request line, built byte by byte in a fixed buffer:
// the lead character, the module address as two hexadecimal digits (or "**"
// for a broadcast), the command and its parameters, then CR.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace modproto::dcon {

class DconRequest {
public:
    // The longest request, CR included, before the checksum: HMIWriteLcd
    // with 20 characters.
    static constexpr std::size_t kMaxLength = 28;
    // Room for the two checksum digits the send step may insert.
    static constexpr std::size_t kCapacity = kMaxLength + 2;

    DconRequest(char lead, uint8_t address);
    // Addressed to every module ("**" in place of the address).
    static DconRequest broadcast(char lead);

    // Command characters, copied as they are.
    DconRequest& text(const char* chars);
    // Bytes copied as they are (character codes, names).
    DconRequest& raw(uint8_t byte);
    DconRequest& raw(const uint8_t* bytes, std::size_t count);
    // `digits` hexadecimal digits of `value`, most significant first.
    DconRequest& hex(uint32_t value, int digits);
    // `digits` decimal digits of `value`, most significant first.
    DconRequest& decimal(uint32_t value, int digits);
    // One character chosen by zero or non-zero.
    DconRequest& flag(uint32_t value, char on, char off);
    // A sign and four decimal digits, as printf's "%+05d" writes -9999..9999.
    DconRequest& signedValue(int32_t value);

    // Ends the line with CR (once) and hands out the frame, which has room
    // for the checksum digits.
    uint8_t* finish();
    std::size_t length() const { return length_; }
    // The module addressed; its reply repeats it (0 for a broadcast).
    uint8_t address() const { return address_; }

private:
    explicit DconRequest(char lead);
    void put(uint8_t byte);

    std::array<uint8_t, kCapacity> bytes_;
    std::size_t length_ = 0;
    uint8_t address_ = 0;
    bool finished_ = false;
};

} // namespace modproto::dcon
