// SPDX-License-Identifier: LGPL-2.1-or-later
// The LCD: text, cursor, clearing, code page, character patterns, display
// mode and backlight.
#include <cstring>

#include "exchange.h"
#include "operation_rules.h"
#include "tmodbus.h"

namespace modproto {

using namespace modbus;

namespace {

// Register of a cell; row and column are already within the display.
uint16_t cellRegister(const DisplayGeometry& g, uint8_t column, uint8_t row) {
    return static_cast<uint16_t>(row * g.rowLength + column);
}

// Column and row are compared unsigned: a column of 128 or more must not pass
// as a negative one and wrap round to some other cell.
bool onDisplay(const DisplayGeometry& g, uint8_t column, uint8_t row) {
    return column <= g.highestColumn && row <= g.highestRow &&
           cellRegister(g, column, row) <= g.highestCell;
}

} // namespace

void TMODBUS::HMIWriteLcd(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, const char* text,
                          uint8_t, int32_t* result) {
    if (refuseMissingInput(text, result)) return;
    // Nothing to write: a write of zero registers is not a valid request, and
    // a conforming panel refuses it.
    if (text[0] == '\0') {
        report(result, kOk);
        return;
    }
    Exchange x(*this, h, addr);
    const DisplayGeometry& g = displayGeometry(x);
    const std::size_t cells = g.highestCell + 1u;
    // Counted in full, not in a byte: a text of 256 characters or more must
    // fail like any other text longer than the display, not wrap to a short one.
    const std::size_t length = strnlen(text, cells + 1);
    if (!onDisplay(g, column, row) || length > cells ||
        cellRegister(g, column, row) + length > cells) {
        report(result, kBadArgument);
        return;
    }
    x.request(function::kWriteMultipleRegisters)
        .word(cellRegister(g, column, row))
        .word(static_cast<uint16_t>(length))
        .byte(static_cast<uint8_t>(2 * length));
    for (std::size_t i = 0; i < length; ++i)
        x.word(static_cast<uint8_t>(text[i]));
    report(result, x.transact());
}

void TMODBUS::HMISetCursorPos(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, uint8_t,
                              int32_t* result) {
    Exchange x(*this, h, addr);
    const DisplayGeometry& g = displayGeometry(x);
    if (!onDisplay(g, column, row)) {
        report(result, kBadArgument);
        return;
    }
    report(result, x.request(function::kWriteSingleRegister)
                       .word(cellRegister(g, column, row))
                       .word(0)
                       .transact());
}

void TMODBUS::HMIClearLcd(intptr_t h, uint8_t addr, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    report(
        result,
        x.request(function::kWriteSingleCoil).word(coil::kClearDisplay).word(coil::kOn).transact());
}

void TMODBUS::HMISetActiveCodepage(intptr_t h, uint8_t addr, uint8_t table, uint8_t,
                                   int32_t* result) {
    Exchange x(*this, h, addr);
    report(result, writeParameter(x, parameter::kCodePage, table == 0 ? 1 : 0));
}

void TMODBUS::HMISetCharPattern(intptr_t h, uint8_t addr, uint8_t slot, uint8_t /*code*/,
                                const uint8_t* pattern, uint8_t, int32_t* result) {
    if (refuseCharPattern(slot, pattern, result)) return;
    // One register per row, a slot's rows one after another.
    Exchange x(*this, h, addr);
    x.request(function::kWriteMultipleRegisters)
        .word(static_cast<uint16_t>(holding::kFirstPattern + kPatternRows * slot))
        .word(kPatternRows)
        .byte(2 * kPatternRows);
    for (std::size_t row = 0; row < kPatternRows; ++row)
        x.word(patternRow(pattern, row));
    report(result, x.transact());
}

// The flags are packed into one coil byte.
void TMODBUS::HMIDisplayMode(intptr_t h, uint8_t addr, uint8_t blinkingCursor, uint8_t steadyCursor,
                             uint8_t displayOn, uint8_t save, uint8_t, int32_t* result) {
    if (refuseDisplayMode(blinkingCursor, steadyCursor, displayOn, save, result)) return;
    Exchange x(*this, h, addr);
    report(result,
           x.request(function::kWriteMultipleCoils)
               .word(coil::kDisplayOn)
               .word(coil::kDisplayModeCount)
               .byte(1)
               .byte(static_cast<uint8_t>(displayOn | steadyCursor << 1 | blinkingCursor << 2))
               .transact());
}

void TMODBUS::HMIBackLight(intptr_t h, uint8_t addr, uint8_t level, uint8_t, int32_t* result) {
    constexpr uint8_t kHighestLevel = 15;
    // Checked before anything is sent, like every range error: a refused
    // level must not leave the light switched.
    if (smoothBacklight_ && level > kHighestLevel) {
        report(result, kBadArgument);
        return;
    }
    // On/off mode: level 0 is "on". Smooth mode: any level but 0 is "on".
    const bool lightOn = smoothBacklight_ ? level != 0 : level == 0;
    Exchange x(*this, h, addr);
    int32_t code = writeOneCoil(x, coil::kBacklight, lightOn);
    if (code == kOk && smoothBacklight_)
        code = x.request(function::kWriteSingleRegister)
                   .word(holding::kBrightness)
                   .word(level)
                   .transact();
    report(result, code);
}

// Kept in the library only; the panel never hears of it.
void TMODBUS::HMIBackLightMode(intptr_t, uint8_t, uint8_t smooth, uint8_t, int32_t* result) {
    if (refuseBacklightMode(smooth, result)) return;
    smoothBacklight_ = smooth == 1;
    report(result, kOk);
}

} // namespace modproto
