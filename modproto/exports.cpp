// SPDX-License-Identifier: LGPL-2.1-or-later
// The exported C functions: protocol selection (and, for the extension
// interface, which one is selected) and one thin forwarder per operation slot
// of the selected protocol object.
#include "include/modproto.h"
#include "include/modproto_ext.h"

#include "dcon/tascii.h"
#include "modbus/tmodbus.h"

using modproto::TModProto;

namespace {

// The DCON protocol object lives for the whole life of the library; ProtocolSwitch only points at
// it, so switching away and back reaches this same object again, not a fresh one.
modproto::TASCII asciiProtocol;
// The Modbus object is held the same way; both objects exist whether or not either is ever
// selected.
modproto::TMODBUS modbusProtocol;
// Every exported operation reads this selection. It stays null until ProtocolSwitch succeeds, and
// the code here only ever sets it to one of the two objects above, never back to null.
TModProto* CurrentProtocol = nullptr;

// Forwards to the selected object; with none selected the operation is not
// supported (-1) and nothing else happens.
template <typename Call> void forward(int32_t* result, Call call) {
    // The call runs at most once and only with an object selected; that operation then owns the
    // result slot, so this helper writes the slot only when nothing is selected.
    if (CurrentProtocol)
        call(*CurrentProtocol);
    else
        modproto::report(result, modproto::kNotSupported);
}

} // namespace

extern "C" {

// Returns 1 when the code names one of the two protocols, else 0 with the earlier selection kept:
// after selecting DCON, a call with an unknown code leaves DCON in use.
int32_t ProtocolSwitch(int32_t protocol) {
    switch (protocol) {
    case MODPROTO_PROTOCOL_DCON:
        CurrentProtocol = &asciiProtocol;
        return 1;
    case MODPROTO_PROTOCOL_MODBUS:
        CurrentProtocol = &modbusProtocol;
        return 1;
    default:
        return 0;
    }
}

// Maps the pointer back to its protocol code for the extension interface; before any successful
// switch this gives the NONE code.
int32_t modproto_selected_protocol(void) {
    return CurrentProtocol == &asciiProtocol    ? MODPROTO_PROTOCOL_DCON
           : CurrentProtocol == &modbusProtocol ? MODPROTO_PROTOCOL_MODBUS
                                                : MODPROTO_PROTOCOL_NONE;
}

// Init and done have no result slot, so with nothing selected they return silently instead of
// reporting not supported.
void ProtocolInit(void) {
    if (CurrentProtocol) CurrentProtocol->ProtocolInit();
}

// This goes to whatever is selected now, so a switch between ProtocolInit and ProtocolDone sends
// done to the other object.
void ProtocolDone(void) {
    if (CurrentProtocol) CurrentProtocol->ProtocolDone();
}

// With no result slot either, 0 stands for nothing selected; otherwise the value is the selected
// object's own answer.
int32_t DllVer(void) {
    return CurrentProtocol ? CurrentProtocol->DllVer() : 0;
}

modproto_handle OpenPort(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                         uint8_t stopBits, int32_t timeoutMs, int32_t* result) {
    // The handle defaults to 0, so with nothing selected the caller gets 0 while the result
    // reports not supported.
    modproto_handle h = 0;
    // The lambda captures by reference, which is how the handle set inside it reaches the return
    // below.
    forward(result, [&](TModProto& p) {
        h = p.OpenPort(port, baud, dataBits, parity, stopBits, timeoutMs, result);
    });
    return h;
}

// Returns what the protocol's ClosePort returns, or 0 with nothing selected; the handle given is
// passed on unchanged.
modproto_handle ClosePort(modproto_handle h, int32_t* result) {
    modproto_handle left = 0;
    forward(result, [&](TModProto& p) { left = p.ClosePort(h, result); });
    return left;
}

void Echo(modproto_handle h, int32_t* result) {
    forward(result, [&](TModProto& p) { p.Echo(h, result); });
}

// Frame, int32_t length and crc flag go through untouched; sealing and sending the frame are left
// to the selected object.
void PSend(modproto_handle h, uint8_t* frame, int32_t length, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.PSend(h, frame, length, crc, result); });
}

// The length pointer goes through as it is, so the selected protocol reads and writes the caller's
// value directly.
void PRead(modproto_handle h, uint8_t* buffer, int32_t* length, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.PRead(h, buffer, length, crc, result); });
}

// Text outputs such as this name go into a buffer the caller owns; no size for it is passed here,
// so the selected protocol alone decides how much it writes.
void ReadModuleName(modproto_handle h, uint8_t addr, char* text, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.ReadModuleName(h, addr, text, crc, result); });
}

void ReadModuleFirmVer(modproto_handle h, uint8_t addr, char* text, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.ReadModuleFirmVer(h, addr, text, crc, result); });
}

void ReadModuleSerialNum(modproto_handle h, uint8_t addr, char* text, uint8_t crc,
                         int32_t* result) {
    forward(result, [&](TModProto& p) { p.ReadModuleSerialNum(h, addr, text, crc, result); });
}

// Several output pointers and one result slot are handed on together in a single call; none is
// filled here.
void ReadConfig(modproto_handle h, uint8_t addr, uint8_t* addrOut, char* type1, char* type2,
                int32_t* baud, uint8_t* checksumOn, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.ReadConfig(h, addr, addrOut, type1, type2, baud, checksumOn, crc, result);
    });
}

// The text pointer reaches the protocol as given; column and row are not checked at this level.
void HMIWriteLcd(modproto_handle h, uint8_t addr, uint8_t column, uint8_t row, const char* text,
                 uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIWriteLcd(h, addr, column, row, text, crc, result); });
}

void HMISetCursorPos(modproto_handle h, uint8_t addr, uint8_t column, uint8_t row, uint8_t crc,
                     int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMISetCursorPos(h, addr, column, row, crc, result); });
}

void HMIClearLcd(modproto_handle h, uint8_t addr, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIClearLcd(h, addr, crc, result); });
}

void HMISetActiveCodepage(modproto_handle h, uint8_t addr, uint8_t table, uint8_t crc,
                          int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMISetActiveCodepage(h, addr, table, crc, result); });
}

void HMIReplaseOneUkrChar(modproto_handle h, uint8_t addr, uint8_t slot, uint8_t code, uint8_t crc,
                          int32_t* result) {
    forward(result,
            [&](TModProto& p) { p.HMIReplaseOneUkrChar(h, addr, slot, code, crc, result); });
}

void HMIReplaseAllUkrChar(modproto_handle h, uint8_t addr, const char* codes, uint8_t crc,
                          int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIReplaseAllUkrChar(h, addr, codes, crc, result); });
}

// The pattern pointer is passed without a length, so the protocol decides how many bytes it reads
// from it.
void HMISetCharPattern(modproto_handle h, uint8_t addr, uint8_t slot, uint8_t code,
                       const uint8_t* pattern, uint8_t crc, int32_t* result) {
    forward(result,
            [&](TModProto& p) { p.HMISetCharPattern(h, addr, slot, code, pattern, crc, result); });
}

void HMIDisplayMode(modproto_handle h, uint8_t addr, uint8_t blinkingCursor, uint8_t steadyCursor,
                    uint8_t displayOn, uint8_t save, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.HMIDisplayMode(h, addr, blinkingCursor, steadyCursor, displayOn, save, crc, result);
    });
}

void HMIBackLight(modproto_handle h, uint8_t addr, uint8_t level, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIBackLight(h, addr, level, crc, result); });
}

// codes and count are outputs filled by the protocol; codeForm is passed on as given.
void HMIReadKbd(modproto_handle h, uint8_t addr, uint8_t* codes, uint8_t* count, uint8_t codeForm,
                uint8_t crc, int32_t* result) {
    forward(result,
            [&](TModProto& p) { p.HMIReadKbd(h, addr, codes, count, codeForm, crc, result); });
}

void HMIBackLightMode(modproto_handle h, uint8_t addr, uint8_t smooth, uint8_t crc,
                      int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIBackLightMode(h, addr, smooth, crc, result); });
}

void HMIKbdBeep(modproto_handle h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIKbdBeep(h, addr, on, crc, result); });
}

void HMIBeep(modproto_handle h, uint8_t addr, int32_t tone, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIBeep(h, addr, tone, crc, result); });
}

void HMISetKBBufSize(modproto_handle h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMISetKBBufSize(h, addr, on, crc, result); });
}

void HMISetUserLed(modproto_handle h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMISetUserLed(h, addr, on, crc, result); });
}

// Never forwarded: it reports not supported whichever protocol is selected, even with none, and
// ignores every other argument.
void SetModuleSerial(modproto_handle, uint8_t, const char*, uint8_t, int32_t* result) {
    modproto::report(result, modproto::kNotSupported);
}

void HMISetDO(modproto_handle h, uint8_t addr, uint8_t bits, uint8_t highNibble, uint8_t crc,
              int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMISetDO(h, addr, bits, highNibble, crc, result); });
}

void HMIReadDI(modproto_handle h, uint8_t addr, uint8_t* bits, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HMIReadDI(h, addr, bits, crc, result); });
}

// newAddr, newBaud and newChecksum reach the protocol unchanged; the module is still addressed by
// its current addr.
void HMIChangeAddrBaud(modproto_handle h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                       uint8_t newChecksum, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.HMIChangeAddrBaud(h, addr, newAddr, newBaud, newChecksum, crc, result);
    });
}

// Like HostOK, this takes no module address, so the protocol object alone decides which modules
// the request is for.
void SynchroniseSample(modproto_handle h, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.SynchroniseSample(h, crc, result); });
}

// bits and isNew are both outputs and are written only by the protocol.
void HMIReadSynchroniseSample(modproto_handle h, uint8_t addr, uint8_t* bits, uint8_t* isNew,
                              uint8_t crc, int32_t* result) {
    forward(result,
            [&](TModProto& p) { p.HMIReadSynchroniseSample(h, addr, bits, isNew, crc, result); });
}

void HMIReadConfig(modproto_handle h, uint8_t addr, uint8_t* addrOut, int32_t* baud,
                   uint8_t* checksumOn, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.HMIReadConfig(h, addr, addrOut, baud, checksumOn, crc, result);
    });
}

void ReadModuleStatus(modproto_handle h, uint8_t addr, uint8_t* wdtExpired, uint8_t crc,
                      int32_t* result) {
    forward(result, [&](TModProto& p) { p.ReadModuleStatus(h, addr, wdtExpired, crc, result); });
}

void ResetModuleStatus(modproto_handle h, uint8_t addr, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.ResetModuleStatus(h, addr, crc, result); });
}

void ReadWDTValue(modproto_handle h, uint8_t addr, uint8_t* value, uint8_t* enabled, uint8_t crc,
                  int32_t* result) {
    forward(result, [&](TModProto& p) { p.ReadWDTValue(h, addr, value, enabled, crc, result); });
}

// value and enable are forwarded without any range check here.
void SetWDTValue(modproto_handle h, uint8_t addr, uint8_t value, uint8_t enable, uint8_t crc,
                 int32_t* result) {
    forward(result, [&](TModProto& p) { p.SetWDTValue(h, addr, value, enable, crc, result); });
}

void SetSafePupValue(modproto_handle h, uint8_t addr, uint8_t which, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.SetSafePupValue(h, addr, which, crc, result); });
}

void HostOK(modproto_handle h, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.HostOK(h, crc, result); });
}

void SetModuleName(modproto_handle h, uint8_t addr, const char* name, uint8_t crc,
                   int32_t* result) {
    forward(result, [&](TModProto& p) { p.SetModuleName(h, addr, name, crc, result); });
}

// values and count are outputs; no size for values is passed, so the caller's array must be as
// large as what the protocol writes.
void TADCReadAnalog(modproto_handle h, uint8_t addr, int16_t* values, uint8_t first, uint8_t last,
                    uint8_t* count, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.TADCReadAnalog(h, addr, values, first, last, count, crc, result);
    });
}

// The nine module parameters pass in the order the protocol method declares them; several are
// same-typed bytes, so a reordering here would still compile.
void ADCSetIntellect(modproto_handle h, uint8_t addr, uint8_t setpoint, uint8_t channel,
                     int16_t threshold, uint8_t mode, uint8_t port, uint8_t bit, uint8_t action,
                     uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.ADCSetIntellect(h, addr, setpoint, channel, threshold, mode, port, bit, action, crc,
                          result);
    });
}

void ADCEnableIntellect(modproto_handle h, uint8_t addr, uint8_t on, uint8_t second, uint8_t crc,
                        int32_t* result) {
    forward(result, [&](TModProto& p) { p.ADCEnableIntellect(h, addr, on, second, crc, result); });
}

void ADCClearAllIntellect(modproto_handle h, uint8_t addr, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.ADCClearAllIntellect(h, addr, crc, result); });
}

void ADCIntellectUstavkaEnable(modproto_handle h, uint8_t addr, uint8_t setpoint, uint8_t enable,
                               uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.ADCIntellectUstavkaEnable(h, addr, setpoint, enable, crc, result);
    });
}

// Every output pointer, shortReply included, is handed on; the protocol fills them.
void ADCGetIntellect(modproto_handle h, uint8_t addr, uint8_t* setpoint, uint8_t* channel,
                     int16_t* threshold, uint8_t* mode, uint8_t* port, uint8_t* bit,
                     uint8_t* action, uint8_t* enabled, uint8_t* shortReply, uint8_t crc,
                     int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.ADCGetIntellect(h, addr, setpoint, channel, threshold, mode, port, bit, action, enabled,
                          shortReply, crc, result);
    });
}

// Same shape as HMIChangeAddrBaud, but it calls the protocol's separate ADC slot.
void ADCChangeAddrBaud(modproto_handle h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                       uint8_t newChecksum, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) {
        p.ADCChangeAddrBaud(h, addr, newAddr, newBaud, newChecksum, crc, result);
    });
}

// out4 is a pointer to the caller's data even though this sets outputs; it is forwarded as given.
void DIOSetDO(modproto_handle h, uint8_t addr, uint8_t* out4, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.DIOSetDO(h, addr, out4, crc, result); });
}

void DIOReadDI(modproto_handle h, uint8_t addr, uint8_t* in4, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.DIOReadDI(h, addr, in4, crc, result); });
}

void DIORetDIDOCfg(modproto_handle h, uint8_t addr, uint8_t* cfg4, uint8_t crc, int32_t* result) {
    forward(result, [&](TModProto& p) { p.DIORetDIDOCfg(h, addr, cfg4, crc, result); });
}

// Forwarded to whichever object is selected, DCON included; what the slot does is up to that
// object.
void MBDiagnosticResult(modproto_handle h, uint8_t addr, uint8_t subFunction, int32_t* value,
                        uint8_t crc, int32_t* result) {
    forward(result,
            [&](TModProto& p) { p.MBDiagnosticResult(h, addr, subFunction, value, crc, result); });
}

} // extern "C"
