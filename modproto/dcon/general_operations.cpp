// SPDX-License-Identifier: LGPL-2.1-or-later
// What every module of the family answers: identity, configuration, the host
// watchdog and status, power-on and safe values, the broadcasts, the name.
#include "decoders.h"
#include "operation_rules.h"
#include "reply.h"
#include "request.h"
#include "tascii.h"

namespace modproto {

using dcon::DconReply;
using dcon::DconRequest;

namespace {
constexpr std::size_t kTextStart = 3; // after the verdict and the address echo
} // namespace

void TASCII::readText(intptr_t h, uint8_t addr, const char* command, char* text, uint8_t crc,
                      int32_t* result) {
    DconRequest request('$', addr);
    request.text(command);
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply, "!aa");
    // The text runs from position 3 up to the reply's last byte (its CR).
    if (code == kOk && reply.length > kTextStart + 1)
        storeText(text, std::span(reply.bytes).subspan(kTextStart, reply.length - 1 - kTextStart));
    report(result, code);
}

void TASCII::ReadModuleName(intptr_t h, uint8_t addr, char* text, uint8_t crc, int32_t* r) {
    readText(h, addr, "M", text, crc, r);
}

void TASCII::ReadModuleFirmVer(intptr_t h, uint8_t addr, char* text, uint8_t crc, int32_t* r) {
    readText(h, addr, "F", text, crc, r);
}

void TASCII::ReadModuleSerialNum(intptr_t h, uint8_t addr, char* text, uint8_t crc, int32_t* r) {
    readText(h, addr, "S", text, crc, r);
}

void TASCII::ReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, char* type1, char* type2,
                        int32_t* baud, uint8_t* checksumOn, uint8_t crc, int32_t* r) {
    // Reply !AATTCCFF: address, type, baud code, flags ("4" = checksum on).
    // The address is the one the module holds, not an echo: a module
    // started in its default-address mode answers at 00 with its own.
    DconRequest request('$', addr);
    request.text("2");
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply, "!xx..xxxx");
    if (code == kOk) {
        store(addrOut, reply.field(1));
        store(type1, reply.at(3));
        store(type2, reply.at(4));
        if (const int32_t rate = dcon::baudForCode(reply.field(5))) store(baud, rate);
        store(checksumOn, reply.is(7, '4'));
    }
    report(r, code);
}

void TASCII::ReadModuleStatus(intptr_t h, uint8_t addr, uint8_t* wdtExpired, uint8_t crc,
                              int32_t* r) {
    DconRequest request('~', addr);
    request.text("0");
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply, "!aaxx");
    // Status "04": the host watchdog has expired.
    if (code == kOk) store(wdtExpired, reply.is(3, '0') && reply.is(4, '4'));
    report(r, code);
}

void TASCII::ResetModuleStatus(intptr_t h, uint8_t addr, uint8_t crc, int32_t* r) {
    DconRequest request('~', addr);
    request.text("1");
    command(h, request, crc, r);
}

void TASCII::ReadWDTValue(intptr_t h, uint8_t addr, uint8_t* value, uint8_t* enabled, uint8_t crc,
                          int32_t* r) {
    // Reply !AAEVV: enabled flag, then the time-out value.
    DconRequest request('~', addr);
    request.text("2");
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply, "!aabxx");
    if (code == kOk) {
        store(enabled, reply.is(3, '1'));
        store(value, reply.field(4));
    }
    report(r, code);
}

void TASCII::SetWDTValue(intptr_t h, uint8_t addr, uint8_t value, uint8_t enable, uint8_t crc,
                         int32_t* r) {
    DconRequest request('~', addr);
    request.text("3").flag(enable, '1', '0').hex(value, 2);
    command(h, request, crc, r);
}

void TASCII::SetSafePupValue(intptr_t h, uint8_t addr, uint8_t which, uint8_t crc, int32_t* r) {
    DconRequest request('~', addr);
    request.text("5").flag(which, 'P', 'S');
    command(h, request, crc, r);
}

void TASCII::SynchroniseSample(intptr_t h, uint8_t crc, int32_t* r) {
    DconRequest request = DconRequest::broadcast('#');
    report(r, broadcast(h, request, crc));
}

void TASCII::HostOK(intptr_t h, uint8_t crc, int32_t* r) {
    DconRequest request = DconRequest::broadcast('~');
    report(r, broadcast(h, request, crc));
}

void TASCII::SetModuleName(intptr_t h, uint8_t addr, const char* name, uint8_t crc, int32_t* r) {
    if (refuseMissingInput(name, r)) return;
    // Always the whole 20-byte buffer, zero bytes included.
    DconRequest request('$', addr);
    request.text("O").raw(reinterpret_cast<const uint8_t*>(name), MODPROTO_NAME_SIZE);
    command(h, request, crc, r);
}

} // namespace modproto
