// SPDX-License-Identifier: LGPL-2.1-or-later
// The panel's keyboard, buzzer, user LED and discrete inputs and outputs.
#include <algorithm>

#include "exchange.h"
#include "keypad.h"
#include "operation_rules.h"
#include "tmodbus.h"

namespace modproto {

using namespace modbus;

void TMODBUS::HMIReadKbd(intptr_t h, uint8_t addr, uint8_t* codes, uint8_t* count, uint8_t codeForm,
                         uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    // Asks for input registers 80..88: the count, then eight key-code registers, each code in the
    // low byte, so codes sit at offsets 6, 8, 10 and so on.
    const int32_t code = x.request(function::kReadInputRegisters)
                             .word(input::kKeyCount)
                             .word(1 + input::kKeyCodeSlots)
                             .transact();
    if (code == kOk) {
        // The count says how many codes were delivered: never more than the
        // eight key registers, whatever the panel claims is waiting.
        const uint8_t delivered = std::min<uint8_t>(x.at(offset::kKeyCount), input::kKeyCodeSlots);
        store(count, delivered);
        uint8_t keys[input::kKeyCodeSlots];
        for (uint8_t i = 0; i < delivered; ++i) {
            const uint8_t raw = x.at(offset::kFirstKeyCode + 2u * i);
            // Form 0 converts each row/column code to a key number through keypad::keyNumber; any
            // other form passes the raw code through.
            keys[i] = codeForm == 0 ? keypad::keyNumber(raw) : raw;
        }
        storeKeyCodes(codes, {keys, delivered});
    }
    report(result, code);
}

void TMODBUS::HMIKbdBeep(intptr_t h, uint8_t addr, uint8_t on, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    // Any non-zero `on` is sent as true.
    report(result, writeOneCoil(x, coil::kKeyClick, on != 0));
}

void TMODBUS::HMIBeep(intptr_t h, uint8_t addr, int32_t tone, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    // Only the low 16 bits of the tone are sent: 0x12345 goes out as 0x2345.
    report(result, x.request(function::kWriteSingleRegister)
                       .word(holding::kBuzzerTone)
                       .word(static_cast<uint16_t>(tone & 0xFFFF))
                       .transact());
}

void TMODBUS::HMISetUserLed(intptr_t h, uint8_t addr, uint8_t on, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    report(result, writeOneCoil(x, coil::kUserLed, on != 0));
}

void TMODBUS::HMISetDO(intptr_t h, uint8_t addr, uint8_t bits, uint8_t highNibble, uint8_t,
                       int32_t* result) {
    Exchange x(*this, h, addr);
    // Eight coils from output 0 in one data byte; with highNibble set the byte is bits >> 4, so
    // 0xA5 writes 0x0A, putting bits 4..7 on outputs 0..3 and clearing outputs 4..7.
    report(result, x.request(function::kWriteMultipleCoils)
                       .word(coil::kFirstOutput)
                       .word(coil::kOutputCount)
                       .byte(1)
                       .byte(highNibble ? bits >> 4 : bits)
                       .transact());
}

void TMODBUS::HMIReadDI(intptr_t h, uint8_t addr, uint8_t* bits, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    const int32_t code =
        x.request(function::kReadDiscreteInputs).word(input::kFirst).word(input::kCount).transact();
    // All eight discrete inputs arrive packed in the one data byte at offset 3.
    if (code == kOk) store(bits, x.at(offset::kFirstByteOfData));
    report(result, code);
}

} // namespace modproto
