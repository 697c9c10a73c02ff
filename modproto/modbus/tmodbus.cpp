// SPDX-License-Identifier: LGPL-2.1-or-later
// TMODBUS: its state, the framing hooks of the shared channel, and the
// transactions several operations share.
#include "tmodbus.h"

#include "crc.h"
#include "exchange.h"

namespace modproto {

namespace {

// One byte and its CRC, as PSend makes of a single byte. A reply too short
// to carry a function code then fails the function check as unusable.
constexpr std::size_t kShortestFrame = 3;
constexpr std::size_t kCrcSize = 2;

} // namespace

void TMODBUS::ProtocolInit() {
    TSerialProtocol::ProtocolInit();
    smoothBacklight_ = false;
    displaySizeKnown_ = false;
}

std::size_t TMODBUS::sealFrame(uint8_t* frame, std::size_t length, uint8_t) {
    return modbus::appendCrc(frame, length);
}

// A window whose bytes do not end in their CRC (garbled, cut short, or two
// frames run together) is not taken as data: 19, length as read. Otherwise
// the CRC is removed and its two bytes cleared, so PRead delivers the frame
// without it and an operation reading a short reply finds 0 there, as for
// bytes that never came.
int32_t TMODBUS::openReply(uint8_t* reply, std::size_t& length, uint8_t) {
    if (length < kShortestFrame || !modbus::crcChecksOut(reply, length)) return kBadChecksum;
    length -= kCrcSize;
    reply[length] = 0;
    reply[length + 1] = 0;
    return kOk;
}

const modbus::DisplayGeometry& TMODBUS::displayGeometry(Exchange& exchange) {
    // A failed query is not reported: the caller goes on with the stored
    // geometry and reports its own result; the next call asks again.
    if (!displaySizeKnown_ &&
        exchange.request(modbus::function::kReportSlaveId).transact() == kOk) {
        largeDisplay_ = exchange.at(modbus::identity::kLargeDisplay) != 0;
        displaySizeKnown_ = true;
    }
    return largeDisplay_ ? modbus::kLargeDisplay : modbus::kSmallDisplay;
}

int32_t TMODBUS::readParameter(Exchange& exchange, uint8_t number) {
    return exchange.request(modbus::function::kParameter)
        .byte(modbus::parameter::kRead)
        .byte(number)
        .transact();
}

int32_t TMODBUS::writeParameter(Exchange& exchange, uint8_t number, uint8_t value) {
    return exchange.request(modbus::function::kParameter)
        .byte(modbus::parameter::kWrite)
        .byte(number)
        .byte(0)
        .byte(value)
        .transact();
}

// One coil through function 15, as the panel expects it.
int32_t TMODBUS::writeOneCoil(Exchange& exchange, uint16_t coil, bool on) {
    return exchange.request(modbus::function::kWriteMultipleCoils)
        .word(coil)
        .word(1)
        .byte(1)
        .byte(on ? 1 : 0)
        .transact();
}

} // namespace modproto
