// SPDX-License-Identifier: LGPL-2.1-or-later
#include "line_address.h"

#include <cctype>

namespace modproto {

namespace {

// True when `text` starts with `scheme` ("tcp://"), letters in any case.
bool startsWithScheme(std::string_view text, std::string_view scheme) {
    if (text.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
    return true;
}

// 1..65535 written in plain decimal digits; 0 otherwise.
uint16_t portNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return 0;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value <= 65535 ? static_cast<uint16_t>(value) : 0;
}

// HOST:PORT, HOST a name or IPv4 address, or [IPv6]:PORT.
bool splitHostPort(std::string_view rest, LineAddress& address) {
    std::string_view host;
    std::string_view port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return false;
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos) return false;
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        // A colon or bracket left in the host is an IPv6 address without its
        // brackets, or a stray bracket.
        if (host.find_first_of(":[]") != std::string_view::npos) return false;
    }
    if (host.empty() || host.find_first_of(" \t/") != std::string_view::npos) return false;
    address.port = portNumber(port);
    if (address.port == 0) return false;
    address.host = std::string(host);
    return true;
}

} // namespace

LineAddress LineAddress::parse(std::string_view text) {
    LineAddress address;
    std::string_view rest;
    if (startsWithScheme(text, "rfc2217://")) {
        address.kind = Kind::Rfc2217;
        rest = text.substr(10);
    } else if (startsWithScheme(text, "tcp://")) {
        address.kind = Kind::RawTcp;
        rest = text.substr(6);
    } else {
        return address;
    }
    if (!splitHostPort(rest, address)) {
        address.kind = Kind::Malformed;
        address.host.clear();
        address.port = 0;
    }
    return address;
}

} // namespace modproto
