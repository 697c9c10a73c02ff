// SPDX-License-Identifier: LGPL-2.1-or-later
#include "reply_check.h"

#include <cstring>

#include "checksum.h"

namespace modproto::dcon {

namespace {

constexpr uint8_t kCR = 13;

bool isDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(uint8_t c) {
    return isDigit(c) || (c >= 'A' && c <= 'F');
}

// One position against one form character; `addressDigit` is the digit an
// 'a' there must be.
bool fits(uint8_t c, char form, uint8_t addressDigit) {
    switch (form) {
    case 'v':
        return c == '!' || c == '>';
    case 'a':
        return c == addressDigit;
    case 'x':
        return isHexDigit(c);
    case 'd':
        return isDigit(c);
    case 'b':
        return c == '0' || c == '1';
    case 's':
        return c == '+' || c == '-';
    case 'p':
        return c == 'A' || c == 'B';
    case '.':
        return c != kCR;
    default:
        return c == static_cast<uint8_t>(form);
    }
}

// The reply's last byte is its CR and no byte before it is one: a reply cut
// short (no CR) or two run together (a CR inside) is no single answer.
bool endsInItsCR(const DconReply& reply) {
    if (reply.length == 0 || reply.bytes[reply.length - 1] != kCR) return false;
    return std::memchr(reply.bytes.data(), kCR, reply.length - 1) == nullptr;
}

bool matchesAt(const DconReply& reply, std::size_t position, std::string_view form,
               uint8_t address) {
    // The form must lie wholly before the CR.
    if (position + form.size() >= reply.length) return false;
    const uint8_t addressDigits[2] = {static_cast<uint8_t>(kHexDigits[address >> 4]),
                                      static_cast<uint8_t>(kHexDigits[address & 0x0F])};
    std::size_t addressPlace = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const uint8_t digit = addressDigits[addressPlace & 1];
        if (form[i] == 'a') ++addressPlace;
        if (!fits(reply.bytes[position + i], form[i], digit)) return false;
    }
    return true;
}

} // namespace

bool hasForm(const DconReply& reply, std::string_view form, uint8_t address) {
    return endsInItsCR(reply) && matchesAt(reply, 0, form, address);
}

bool fieldsAt(const DconReply& reply, std::size_t position, std::string_view form) {
    return matchesAt(reply, position, form, 0);
}

} // namespace modproto::dcon
