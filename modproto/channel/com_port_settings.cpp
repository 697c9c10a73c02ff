// SPDX-License-Identifier: LGPL-2.1-or-later
#include "com_port_settings.h"

#include <cstdio>
#include <cstring>

namespace modproto {

namespace {

// Setting commands 1..4 as a person names them.
constexpr const char* kSettingNames[] = {"rate", "data size", "parity", "stop size"};
// RFC 2217's parity codes 1..5 and stop size codes 1..3.
constexpr const char* kParityNames[] = {"no", "odd", "even", "mark", "space"};
// Indexed by RFC 2217 code minus one, so code 3 names one and a half stop bits, as kStopSizes in
// ask() sends it.
constexpr const char* kStopSizeNames[] = {"1 stop bit", "2 stop bits", "1.5 stop bits"};

ComPortSettings::Value oneByte(uint8_t byte) {
    ComPortSettings::Value value;
    value.bytes[0] = byte;
    value.length = 1;
    return value;
}

// Reads the first `length` bytes most significant first: bytes 00 00 25 80 give 9600.
uint32_t bigEndian(const ComPortSettings::Value& value) {
    uint32_t number = 0;
    for (std::size_t i = 0; i < value.length; ++i)
        number = number << 8 | value.bytes[i];
    return number;
}

} // namespace

void ComPortSettings::ask(const LineSettings& settings) {
    *this = ComPortSettings();
    asking_ = true;
    const auto baud = static_cast<uint32_t>(settings.baud);
    // The rate goes out as four big-endian bytes: 9600 becomes 00 00 25 80.
    asked_[0].bytes = {static_cast<uint8_t>(baud >> 24), static_cast<uint8_t>(baud >> 16),
                       static_cast<uint8_t>(baud >> 8), static_cast<uint8_t>(baud)};
    asked_[0].length = 4;
    asked_[1] = oneByte(settings.dataBits);
    // The port's codes 0..4 (none, odd, even, mark, space) are RFC 2217's 1..5.
    asked_[2] = oneByte(static_cast<uint8_t>(settings.parityCode + 1));
    // One, one and a half, two: RFC 2217 numbers them 1, 3, 2.
    static constexpr uint8_t kStopSizes[] = {1, 3, 2};
    // A stop code outside 0..2 is sent as one stop bit rather than read past the table.
    asked_[3] = oneByte(kStopSizes[settings.stopBitCode < 3 ? settings.stopBitCode : 0]);
}

void ComPortSettings::answer(uint8_t command, const uint8_t* value, std::size_t length) {
    // Answers before ask(), to commands outside 1..4, or after a rejection are dropped, so the
    // first mismatch stays the one reported.
    if (!asking_ || command < 1 || command > kCount || rejection_.command != 0) return;
    const Value& wanted = asked_[command - 1];
    // Both length and bytes must match; a repeated matching answer leaves the setting confirmed.
    if (length == wanted.length && std::memcmp(value, wanted.bytes.data(), length) == 0) {
        confirmed_[command - 1] = true;
        return;
    }
    rejection_.command = command;
    rejection_.length = length;
    // Only kValueMax bytes are kept, while rejection_.length keeps the full length so
    // describeFailure can report an oversized answer.
    rejection_.value.length = length < kValueMax ? length : kValueMax;
    std::memcpy(rejection_.value.bytes.data(), value, rejection_.value.length);
}

ComPortSettings::Verdict ComPortSettings::verdict() const {
    if (rejection_.command != 0) return Verdict::Rejected;
    for (bool confirmed : confirmed_)
        if (!confirmed) return Verdict::Pending;
    return asking_ ? Verdict::Confirmed : Verdict::Pending;
}

void ComPortSettings::describeFailure(char* text, std::size_t size) const {
    if (size == 0) return;
    const uint8_t command = rejection_.command;
    if (command == 0) {
        std::size_t unanswered = 0;
        // Stops at the first unconfirmed setting, never past the last: with rate and data size
        // confirmed, unanswered is 2 and the text names the parity.
        while (unanswered + 1 < kCount && confirmed_[unanswered])
            ++unanswered;
        std::snprintf(text, size, "the server did not confirm the %s", kSettingNames[unanswered]);
        return;
    }
    const char* name = kSettingNames[command - 1];
    if (rejection_.length == 0) {
        std::snprintf(text, size, "the server confirmed the %s without a value", name);
        return;
    }
    // An answer of another length is reported by its size only; only one of the asked length is
    // decoded below.
    if (rejection_.length != asked_[command - 1].length) {
        std::snprintf(text, size, "the server confirmed the %s with a %zu-byte value", name,
                      rejection_.length);
        return;
    }
    const uint32_t value = bigEndian(rejection_.value);
    if (command == 1) {
        std::snprintf(text, size, "the server set %lu bit/s", static_cast<unsigned long>(value));
    } else if (command == 2) {
        std::snprintf(text, size, "the server set %lu data bits",
                      static_cast<unsigned long>(value));
    } else if (command == 3 && value >= 1 && value <= 5) {
        std::snprintf(text, size, "the server set %s parity", kParityNames[value - 1]);
    } else if (command == 4 && value >= 1 && value <= 3) {
        std::snprintf(text, size, "the server set %s", kStopSizeNames[value - 1]);
    } else {
        // Codes outside the named tables, such as parity 7, fall back to the setting's name and
        // raw number: "the server set parity code 7".
        std::snprintf(text, size, "the server set %s code %lu", name,
                      static_cast<unsigned long>(value));
    }
}

} // namespace modproto
