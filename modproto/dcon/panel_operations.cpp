// SPDX-License-Identifier: LGPL-2.1-or-later
// Operator panels: the character LCD, user characters, backlight, keypad,
// buzzer, user LED, discrete lines, synchronised sampling, address and baud.
#include <cstring>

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

constexpr uint8_t kLcdRows = 4;
// Text may start at columns 0..39, while the cursor may only be placed at 0..19; both accept rows
// 0..3.
constexpr uint8_t kLcdTextColumns = 40; // HMIWriteLcd
constexpr uint8_t kCursorColumns = 20;  // HMISetCursorPos
constexpr std::size_t kLcdTextMax = 20; // characters per HMIWriteLcd request
constexpr uint8_t kBackLightLevels = 16;

// The Windows-1251 codes of Є, є, Ї, ї: the default user letters.
constexpr uint8_t kDefaultUkrChars[4] = {0xAA, 0xBA, 0xAF, 0xBF};

} // namespace

void TASCII::HMIWriteLcd(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, const char* text,
                         uint8_t crc, int32_t* r) {
    if (refuseMissingInput(text, r)) return;
    if (column >= kLcdTextColumns || row >= kLcdRows) return report(r, kBadArgument);
    DconRequest request('$', addr);
    request.text("T").hex(row, 1).decimal(column, 2);
    // strnlen stops at the first zero byte or at 20, so a 30-character string sends only its first
    // 20 characters and no terminator is sent.
    request.raw(reinterpret_cast<const uint8_t*>(text), strnlen(text, kLcdTextMax));
    command(h, request, crc, r);
}

void TASCII::HMISetCursorPos(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, uint8_t crc,
                             int32_t* r) {
    if (column >= kCursorColumns || row >= kLcdRows) return report(r, kBadArgument);
    DconRequest request('$', addr);
    request.text("P").hex(row, 1).decimal(column, 2);
    command(h, request, crc, r);
}

void TASCII::HMIClearLcd(intptr_t h, uint8_t addr, uint8_t crc, int32_t* r) {
    DconRequest request('$', addr);
    // The same "T" command as HMIWriteLcd, with no row, column or text after it, is what clears
    // the display.
    request.text("T");
    command(h, request, crc, r);
}

void TASCII::HMISetActiveCodepage(intptr_t h, uint8_t addr, uint8_t table, uint8_t crc,
                                  int32_t* r) {
    // Only 0 and 1 pass here; flag sends 1 as "1" and 0 as "0".
    if (table > 1) return report(r, kBadArgument);
    DconRequest request('$', addr);
    request.text("CP").flag(table, '1', '0');
    command(h, request, crc, r);
}

void TASCII::HMIReplaseOneUkrChar(intptr_t h, uint8_t addr, uint8_t slot, uint8_t code, uint8_t crc,
                                  int32_t* r) {
    if (slot >= kCharSlots) return report(r, kBadArgument);
    DconRequest request('$', addr);
    // The code goes as one raw byte after the one-digit slot, not as hexadecimal digits.
    request.text("L").hex(slot, 1).raw(code);
    command(h, request, crc, r);
}

void TASCII::HMIReplaseAllUkrChar(intptr_t h, uint8_t addr, const char* codes, uint8_t crc,
                                  int32_t* r) {
    DconRequest request('$', addr);
    // A null pointer sends the four default letters. Otherwise four bytes are read and sent as
    // they are, zero bytes included.
    request.text("L").raw(codes ? reinterpret_cast<const uint8_t*>(codes) : kDefaultUkrChars, 4);
    command(h, request, crc, r);
}

void TASCII::HMISetCharPattern(intptr_t h, uint8_t addr, uint8_t slot, uint8_t code,
                               const uint8_t* pattern, uint8_t crc, int32_t* r) {
    // The slot and pattern are vetted before any request is built; each of the kPatternRows rows
    // then goes as two hexadecimal digits.
    if (refuseCharPattern(slot, pattern, r)) return;
    DconRequest request('$', addr);
    request.text("G").hex(slot, 1).raw(code);
    for (std::size_t row = 0; row < kPatternRows; ++row)
        request.hex(patternRow(pattern, row), 2);
    command(h, request, crc, r);
}

void TASCII::HMIDisplayMode(intptr_t h, uint8_t addr, uint8_t blinkingCursor, uint8_t steadyCursor,
                            uint8_t displayOn, uint8_t save, uint8_t crc, int32_t* r) {
    if (refuseDisplayMode(blinkingCursor, steadyCursor, displayOn, save, r)) return;
    // Each flag takes its own bit: blinking 1, steady 0, display on 1, save 0 gives 1 + 4 = 5,
    // sent as the single digit "5".
    const uint32_t mode = blinkingCursor | steadyCursor << 1 | displayOn << 2 | save << 3;
    DconRequest request('$', addr);
    request.text("S").hex(mode, 1);
    command(h, request, crc, r);
}

void TASCII::HMIBackLight(intptr_t h, uint8_t addr, uint8_t level, uint8_t crc, int32_t* r) {
    if (level >= kBackLightLevels) return report(r, kBadArgument);
    DconRequest request('$', addr);
    request.text("I").hex(level, 1);
    command(h, request, crc, r);
}

void TASCII::HMIReadKbd(intptr_t h, uint8_t addr, uint8_t* codes, uint8_t* count, uint8_t codeForm,
                        uint8_t crc, int32_t* r) {
    // No keys until a reply says otherwise, whatever happens next.
    store(count, 0);
    DconRequest request('$', addr);
    request.text("K");
    DconReply reply;
    // Reply !AAN then N two-digit key codes, N one hexadecimal digit 0..15.
    int32_t code = exchange(h, request, crc, reply, "!aax");
    // The key count is read only from a reply that passed the "!aax" check; on any failure it is 0
    // and the loops below do nothing.
    const uint8_t n = code == kOk ? reply.digit(3) : 0;
    // Every field the count promises is checked before any is stored, so one bad field leaves
    // codes untouched and count at 0.
    for (std::size_t i = 0; code == kOk && i < n; ++i)
        if (!dcon::fieldsAt(reply, 4 + 2 * i, "xx")) code = unusableReply(h);
    if (code == kOk && n > 0) {
        uint8_t keys[MODPROTO_KEYS_MAX];
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = reply.field(4 + 2 * i);
        // Translation applies only when codeForm is nonzero, and it stops at the first key code
        // that is 0.
        if (codeForm) dcon::translateKeyCodes(keys, n);
        storeKeyCodes(codes, {keys, n});
        // count is written only here, after the codes, so a failed read still leaves the 0 stored
        // at the start.
        store(count, n);
    }
    report(r, code);
}

void TASCII::HMISetDO(intptr_t h, uint8_t addr, uint8_t bits, uint8_t /*highNibble*/, uint8_t crc,
                      int32_t* r) {
    DconRequest request('#', addr);
    // The highNibble argument is ignored; bits go after "00" as two hexadecimal digits.
    request.text("00").hex(bits, 2);
    // ">" alone. A "!" says the host watchdog has expired and the outputs
    // stay at their safe values: the command was not carried out.
    command(h, request, crc, r, kOk, ">");
}

void TASCII::HMIReadDI(intptr_t h, uint8_t addr, uint8_t* bits, uint8_t crc, int32_t* r) {
    DconRequest request('@', addr);
    DconReply reply;
    // A verdict character, then two hexadecimal digits; field(1) joins positions 1 and 2 into the
    // input byte.
    const int32_t code = exchange(h, request, crc, reply, "vxx");
    if (code == kOk) store(bits, reply.field(1));
    report(r, code);
}

int32_t TASCII::changeAddrBaud(intptr_t h, uint8_t addr, const char* mode, uint8_t newAddr,
                               int32_t newBaud, uint8_t newChecksum, uint8_t crc) {
    const uint8_t baudCode = dcon::codeForBaud(newBaud);
    // A rate outside the ten supported ones is refused before anything is sent.
    if (baudCode == 0) return kBadBaud;
    // Sent to the present address; the module takes the new settings on restart.
    DconRequest request('%', addr);
    // New address, the two-character mode ("0Z" for panels, "00" for analog modules), baud code,
    // "4" or "0" for the checksum, then a fixed "0".
    request.hex(newAddr, 2).text(mode).hex(baudCode, 2).flag(newChecksum, '4', '0').text("0");
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply);
    // The confirmation is matched against newAddr, not addr: a reply that echoes the old address
    // counts as unusable.
    if (code != kOk) return code;
    // The module confirms with "!" and its new address.
    return dcon::hasForm(reply, "!aa", newAddr) ? kOk : unusableReply(h);
}

void TASCII::HMIChangeAddrBaud(intptr_t h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                               uint8_t newChecksum, uint8_t crc, int32_t* r) {
    const int32_t code = changeAddrBaud(h, addr, "0Z", newAddr, newBaud, newChecksum, crc);
    // A confirmed change reaches the caller as kRestartNeeded, not kOk, unlike ADCChangeAddrBaud,
    // which passes kOk through.
    report(r, code == kOk ? kRestartNeeded : code);
}

void TASCII::HMIReadSynchroniseSample(intptr_t h, uint8_t addr, uint8_t* bits, uint8_t* isNew,
                                      uint8_t crc, int32_t* r) {
    // Reply !SDD: "1" when the sample is new since the last read, then the bits.
    DconRequest request('$', addr);
    request.text("4");
    DconReply reply;
    // This reply carries no address echo: position 1 is the new-sample flag, and positions 2 and 3
    // hold the bits.
    const int32_t code = exchange(h, request, crc, reply, "!bxx");
    if (code == kOk) {
        store(isNew, reply.is(1, '1'));
        store(bits, reply.field(2));
    }
    report(r, code);
}

// The reply is decoded exactly as in ReadConfig, with null passed for the two type characters.
void TASCII::HMIReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, int32_t* baud,
                           uint8_t* checksumOn, uint8_t crc, int32_t* r) {
    // The configuration read without the type characters.
    TASCII::ReadConfig(h, addr, addrOut, nullptr, nullptr, baud, checksumOn, crc, r);
}

void TASCII::HMIBackLightMode(intptr_t h, uint8_t addr, uint8_t smooth, uint8_t crc, int32_t* r) {
    if (refuseBacklightMode(smooth, r)) return;
    DconRequest request('$', addr);
    // Once refuseBacklightMode has checked smooth, a nonzero value sends "E" and zero sends "N".
    request.text("IS").flag(smooth, 'E', 'N');
    command(h, request, crc, r);
}

void TASCII::HMIKbdBeep(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* r) {
    DconRequest request('$', addr);
    request.text("BK").flag(on, 'E', 'D');
    command(h, request, crc, r);
}

void TASCII::HMIBeep(intptr_t h, uint8_t addr, int32_t tone, uint8_t crc, int32_t* r) {
    DconRequest request('$', addr);
    // Only the low 16 bits of tone are sent, as four digits: 70000 (0x11170) goes as "1170", and
    // -1 as "FFFF".
    request.text("BT").hex(static_cast<uint32_t>(tone) & 0xFFFF, 4);
    command(h, request, crc, r);
}

void TASCII::HMISetKBBufSize(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* r) {
    DconRequest request('$', addr);
    request.text("KL").flag(on, '1', '0');
    command(h, request, crc, r);
}

void TASCII::HMISetUserLed(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* r) {
    DconRequest request('$', addr);
    request.text("Z").flag(on, '1', '0');
    command(h, request, crc, r);
}

} // namespace modproto
