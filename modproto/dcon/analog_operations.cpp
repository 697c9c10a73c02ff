// SPDX-License-Identifier: LGPL-2.1-or-later
// QLEX-ADC analog input modules: channel reads, the setpoint-driven
// intelligent mode, address and baud rate.
#include "decoders.h"
#include "operation_rules.h"
#include "reply.h"
#include "reply_check.h"
#include "request.h"
#include "tascii.h"

namespace modproto {

using dcon::DconReply;
using dcon::DconRequest;

namespace {

constexpr uint8_t kLastChannel = 16;      // highest channel a read accepts
constexpr uint8_t kOneDigitChannels = 16; // channels a single read can name: 0..F
constexpr uint8_t kSetpoints = 16;
constexpr uint8_t kInputChannels = 16;
constexpr int16_t kThresholdLimit = 8192;
constexpr uint8_t kTriggerModes = 4;
constexpr uint8_t kOutputBits = 8;
constexpr std::size_t kValueWidth = 5; // sign and four digits

} // namespace

void TASCII::TADCReadAnalog(intptr_t h, uint8_t addr, int16_t* values, uint8_t first, uint8_t last,
                            uint8_t* count, uint8_t crc, int32_t* r) {
    const bool single = first == last;
    // Channel 16 passes the range check but has no one-digit code, so it
    // cannot be read on its own: refused like any other bad channel.
    if (first > last || last > kLastChannel || (single && first >= kOneDigitChannels))
        return report(r, kBadArgument);
    DconRequest request('#', addr);
    if (single) request.hex(first, 1);
    DconReply reply;
    // ">" and five-character values up to the CR; no address.
    const int32_t code = exchange(h, request, crc, reply, ">");
    if (code != kOk) return report(r, code);

    // Values sit between ">" and the reply's last byte, five characters each.
    const std::size_t held = (reply.length - 2) / kValueWidth;
    // A range reply lists the module's channels from channel 0 on, so the
    // values of channels first..last are picked out of it, and value k is
    // channel first + k as the caller reads it. A single read holds just its
    // channel. Fewer values arrive when the reply ends early.
    const std::size_t skip = single ? 0 : first;
    const std::size_t wanted = last - first + 1u;
    std::size_t n = 0;
    // Every value the reply holds is checked, delivered or not; those
    // delivered before a bad one stay stored, and the count is not written.
    for (std::size_t k = 0; k < held; ++k) {
        const std::size_t position = 1 + kValueWidth * k;
        if (!dcon::fieldsAt(reply, position, "sdddd")) return report(r, unusableReply(h));
        if (k < skip || k - skip >= wanted) continue;
        if (values) values[n] = *dcon::parseSignedValue(&reply.bytes[position]);
        ++n;
    }
    store(count, n);
    report(r, kOk);
}

void TASCII::ADCSetIntellect(intptr_t h, uint8_t addr, uint8_t setpoint, uint8_t channel,
                             int16_t threshold, uint8_t mode, uint8_t port, uint8_t bit,
                             uint8_t action, uint8_t crc, int32_t* r) {
    if (setpoint >= kSetpoints || channel >= kInputChannels || threshold < -kThresholdLimit ||
        threshold > kThresholdLimit || mode >= kTriggerModes || port > 1 || bit >= kOutputBits)
        return report(r, kBadArgument);
    DconRequest request('$', addr);
    request.text("IS").hex(setpoint, 1).hex(channel, 1).signedValue(threshold).hex(mode, 1);
    request.flag(port, 'B', 'A').hex(bit, 1).flag(action, '1', '0');
    command(h, request, crc, r);
}

void TASCII::ADCEnableIntellect(intptr_t h, uint8_t addr, uint8_t on, uint8_t second, uint8_t crc,
                                int32_t* r) {
    DconRequest request('$', addr);
    request.text("IE").hex((on != 0) + 2 * (second != 0), 1);
    command(h, request, crc, r);
}

void TASCII::ADCClearAllIntellect(intptr_t h, uint8_t addr, uint8_t crc, int32_t* r) {
    DconRequest request('$', addr);
    request.text("IC");
    command(h, request, crc, r);
}

void TASCII::ADCIntellectUstavkaEnable(intptr_t h, uint8_t addr, uint8_t setpoint, uint8_t enable,
                                       uint8_t crc, int32_t* r) {
    if (setpoint >= kSetpoints) return report(r, kBadArgument);
    DconRequest request('$', addr);
    request.text("IU").hex(setpoint, 1).flag(enable, '1', '0');
    command(h, request, crc, r);
}

void TASCII::ADCGetIntellect(intptr_t h, uint8_t addr, uint8_t* setpoint, uint8_t* channel,
                             int16_t* threshold, uint8_t* mode, uint8_t* port, uint8_t* bit,
                             uint8_t* action, uint8_t* enabled, uint8_t* shortReply, uint8_t crc,
                             int32_t* r) {
    if (refuseMissingInput(setpoint, r)) return;
    if (*setpoint >= kSetpoints) return report(r, kBadArgument);
    DconRequest request('$', addr);
    request.text("IL").hex(*setpoint, 1);
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply);
    if (code != kOk) return report(r, code);

    if (dcon::hasForm(reply, dcon::kRefused, addr)) {
        // A refusal hands back the value of its fourth character as the
        // setpoint number (255 when it is not a digit).
        const uint8_t number = reply.digit(3);
        store(setpoint, number < 16 ? number : dcon::kNotHexCharValue); // "-" is no digit here
        return report(r, kModuleError);
    }
    // !AA C +TTTT M P B A E: channel, threshold, mode, port, bit, action,
    // enabled; or "!AA0" CR alone for an empty setpoint.
    const bool empty = dcon::hasForm(reply, "!aa0", addr) && reply.length == 5;
    if (!empty && !dcon::hasForm(reply, "!aax.....xpxbb", addr)) return report(r, unusableReply(h));
    store(shortReply, empty);
    if (empty) return report(r, kOk);
    store(channel, reply.digit(3));
    if (!dcon::fieldsAt(reply, 4, "sdddd"))
        return report(r, unusableReply(h)); // channel stays written
    store(threshold, *dcon::parseSignedValue(&reply.bytes[4]));
    store(mode, reply.digit(9));
    store(port, reply.digit(10) - 10); // "A" 0, "B" 1, as ADCSetIntellect takes it
    store(bit, reply.digit(11));
    store(action, reply.is(12, '1'));
    store(enabled, reply.is(13, '1'));
    report(r, kOk);
}

void TASCII::ADCChangeAddrBaud(intptr_t h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                               uint8_t newChecksum, uint8_t crc, int32_t* r) {
    report(r, changeAddrBaud(h, addr, "00", newAddr, newBaud, newChecksum, crc));
}

} // namespace modproto
