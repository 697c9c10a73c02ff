// SPDX-License-Identifier: LGPL-2.1-or-later
#include "request.h"

#include "checksum.h"

namespace modproto::dcon {

namespace {
constexpr uint8_t kCR = 13;
}

// Puts only the lead, so it is byte 0 of every request; address_ keeps its default 0, which is
// what broadcast requests report as their address.
DconRequest::DconRequest(char lead) {
    put(static_cast<uint8_t>(lead));
}

// Delegating first puts the lead before the address, then the address goes in as two hex digits:
// address 0x1F gives "1F" at positions 1 and 2.
DconRequest::DconRequest(char lead, uint8_t address) : DconRequest(lead) {
    address_ = address;
    hex(address, 2);
}

DconRequest DconRequest::broadcast(char lead) {
    DconRequest request(lead);
    request.text("**");
    return request;
}

// Once finish() has run, finished_ makes every later byte a no-op, so the CR stays the last byte.
void DconRequest::put(uint8_t byte) {
    // The last place below kMaxLength is kept for the CR; requests are
    // fixed forms that never reach it, so nothing is ever dropped in practice.
    if (!finished_ && length_ < kMaxLength - 1) bytes_[length_++] = byte;
}

DconRequest& DconRequest::text(const char* chars) {
    for (; *chars; ++chars)
        put(static_cast<uint8_t>(*chars));
    return *this;
}

DconRequest& DconRequest::raw(uint8_t byte) {
    put(byte);
    return *this;
}

DconRequest& DconRequest::raw(const uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        put(bytes[i]);
    return *this;
}

// The shift starts at the top digit: 0x1F with 2 digits takes shifts 4 then 0, writing '1' then
// 'F'. Bits above `digits` digits are not written.
DconRequest& DconRequest::hex(uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        put(static_cast<uint8_t>(kHexDigits[(value >> shift) & 0x0F]));
    return *this;
}

// weight starts at 10^(digits-1): 1234 with 4 digits gives 1, 2, 3, 4. Only the low `digits`
// digits appear, so 12345 writes "2345".
DconRequest& DconRequest::decimal(uint32_t value, int digits) {
    uint32_t weight = 1;
    for (int i = 1; i < digits; ++i)
        weight *= 10;
    for (; weight > 0; weight /= 10)
        put(static_cast<uint8_t>(kHexDigits[value / weight % 10]));
    return *this;
}

DconRequest& DconRequest::flag(uint32_t value, char on, char off) {
    put(static_cast<uint8_t>(value ? on : off));
    return *this;
}

// -42 is written as '-' then "0042", and 7 as "+0007".
DconRequest& DconRequest::signedValue(int32_t value) {
    put(value < 0 ? '-' : '+');
    return decimal(static_cast<uint32_t>(value < 0 ? -value : value), 4);
}

// The CR is written without put(); put() never fills past kMaxLength - 1, so that place is still
// free. A second call returns the same frame with no second CR.
uint8_t* DconRequest::finish() {
    if (!finished_) {
        bytes_[length_++] = kCR;
        finished_ = true;
    }
    return bytes_.data();
}

} // namespace modproto::dcon
