// SPDX-License-Identifier: LGPL-2.1-or-later
// The operation set shared by both protocols: 53 virtual operations in their
// fixed slot order. Module operations default to "not supported" (-1, nothing
// sent); each protocol overrides the ones it carries out.
#pragma once

#include <cstdint>

#include "result_codes.h"

namespace modproto {

// Each virtual's place in declaration order is its slot, as the trailing numbers and group
// headings show, so inserting, removing or moving one shifts every later slot; the reserved
// entries keep their places for this reason. The first eight are pure and left to the protocol;
// the rest have a default body.
class TModProto {
public:
    // Virtual so that deleting a protocol through a TModProto pointer runs the derived destructor.
    virtual ~TModProto() = default;

    // Library control and the serial channel (slots 0 to 7).
    virtual void ProtocolInit() = 0; // 0
    // In TSerialProtocol this destroys the channel state ProtocolInit made, and OpenPort then
    // reports kOpenFailed until ProtocolInit runs again.
    virtual void ProtocolDone() = 0; // 1
    virtual int32_t DllVer() = 0;    // 2
    // Returns the handle later operations pass as h, and the code also goes to result; on failure
    // TSerialProtocol returns TSerialChannel::kNoHandle.
    virtual intptr_t OpenPort(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                              uint8_t stopBits, int32_t timeoutMs, int32_t* result) = 0; // 3
    // TSerialProtocol ignores h: it closes its one channel and returns that channel's handle as it
    // stands after the close.
    virtual intptr_t ClosePort(intptr_t h, int32_t* result) = 0;                         // 4
    virtual void Echo(intptr_t h, int32_t* result) = 0;                                  // 5
    // Not const: TSerialProtocol seals the frame in place, appending its checksum or CRC after
    // `length` bytes, so the buffer needs room beyond them (two bytes for the MODBUS CRC).
    virtual void PSend(intptr_t h, uint8_t* frame, int32_t length, uint8_t crc,
                       int32_t* result) = 0; // 6
    // length is an output: the number of bytes delivered, after any checksum or CRC has been
    // removed.
    virtual void PRead(intptr_t h, uint8_t* buffer, int32_t* length, uint8_t crc,
                       int32_t* result) = 0; // 7

    // Identity and configuration (8 to 11).
    virtual void ReadModuleName(intptr_t, uint8_t, char*, uint8_t, int32_t* r) { unsupported(r); }
    // Defaults report kNotSupported and send nothing, and their parameters are unnamed because no
    // default reads them. TMODBUS overrides ReadModuleName but not this one, so under MODBUS it
    // reports kNotSupported.
    virtual void ReadModuleFirmVer(intptr_t, uint8_t, char*, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void ReadModuleSerialNum(intptr_t, uint8_t, char*, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void ReadConfig(intptr_t, uint8_t, uint8_t*, char*, char*, int32_t*, uint8_t*, uint8_t,
                            int32_t* r) {
        unsupported(r);
    }

    // Operator panel (12 to 33).
    virtual void HMIWriteLcd(intptr_t, uint8_t, uint8_t, uint8_t, const char*, uint8_t,
                             int32_t* r) {
        unsupported(r);
    }
    virtual void HMISetCursorPos(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void HMIClearLcd(intptr_t, uint8_t, uint8_t, int32_t* r) { unsupported(r); }
    virtual void HMISetActiveCodepage(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    // Slots 16 and 17; TMODBUS keeps the default for both.
    virtual void HMIReplaseOneUkrChar(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void HMIReplaseAllUkrChar(intptr_t, uint8_t, const char*, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void HMISetCharPattern(intptr_t, uint8_t, uint8_t, uint8_t, const uint8_t*, uint8_t,
                                   int32_t* r) {
        unsupported(r);
    }
    virtual void HMIDisplayMode(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                                int32_t* r) {
        unsupported(r);
    }
    virtual void HMIBackLight(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) { unsupported(r); }
    virtual void HMIReadKbd(intptr_t, uint8_t, uint8_t*, uint8_t*, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    // Holds slot 22 so that HMISetDO and everything after keep their numbers; TMODBUS does not
    // override it.
    virtual void HMIReserved(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    } // 22: no export
    virtual void HMISetDO(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void HMIReadDI(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t* r) { unsupported(r); }
    virtual void HMIChangeAddrBaud(intptr_t, uint8_t, uint8_t, int32_t, uint8_t, uint8_t,
                                   int32_t* r) {
        unsupported(r);
    }
    // SynchroniseSample and HMIReadSynchroniseSample, slots 26 and 27, are left at the default by
    // TMODBUS.
    virtual void SynchroniseSample(intptr_t, uint8_t, int32_t* r) { unsupported(r); }
    virtual void HMIReadSynchroniseSample(intptr_t, uint8_t, uint8_t*, uint8_t*, uint8_t,
                                          int32_t* r) {
        unsupported(r);
    }
    virtual void HMIReadConfig(intptr_t, uint8_t, uint8_t*, int32_t*, uint8_t*, uint8_t,
                               int32_t* r) {
        unsupported(r);
    }
    virtual void HMIBackLightMode(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void HMIKbdBeep(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) { unsupported(r); }
    virtual void HMIBeep(intptr_t, uint8_t, int32_t, uint8_t, int32_t* r) { unsupported(r); }
    // Slot 32; TMODBUS does not override it.
    virtual void HMISetKBBufSize(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void HMISetUserLed(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) { unsupported(r); }

    // General module functions (34 to 41).
    virtual void ReadModuleStatus(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void ResetModuleStatus(intptr_t, uint8_t, uint8_t, int32_t* r) { unsupported(r); }
    virtual void ReadWDTValue(intptr_t, uint8_t, uint8_t*, uint8_t*, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void SetWDTValue(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void SetSafePupValue(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void HostOK(intptr_t, uint8_t, int32_t* r) { unsupported(r); }
    virtual void SetModuleName(intptr_t, uint8_t, const char*, uint8_t, int32_t* r) {
        unsupported(r);
    }
    // Holds slot 41, keeping the analog operations at 42 onward.
    virtual void ModuleReserved(intptr_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    } // 41: no export

    // Analog input modules (42 to 48).
    virtual void TADCReadAnalog(intptr_t, uint8_t, int16_t*, uint8_t, uint8_t, uint8_t*, uint8_t,
                                int32_t* r) {
        // TMODBUS overrides all seven analog and all three discrete operations with empty bodies,
        // which leave the caller's result as it was instead of reporting kNotSupported, so the
        // caller sees whatever value it set before the call.
        unsupported(r);
    }
    virtual void ADCSetIntellect(intptr_t, uint8_t, uint8_t, uint8_t, int16_t, uint8_t, uint8_t,
                                 uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void ADCEnableIntellect(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t* r) {
        unsupported(r);
    }
    virtual void ADCClearAllIntellect(intptr_t, uint8_t, uint8_t, int32_t* r) { unsupported(r); }
    virtual void ADCIntellectUstavkaEnable(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t,
                                           int32_t* r) {
        unsupported(r);
    }
    virtual void ADCGetIntellect(intptr_t, uint8_t, uint8_t*, uint8_t*, int16_t*, uint8_t*,
                                 uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t,
                                 int32_t* r) {
        unsupported(r);
    }
    virtual void ADCChangeAddrBaud(intptr_t, uint8_t, uint8_t, int32_t, uint8_t, uint8_t,
                                   int32_t* r) {
        unsupported(r);
    }

    // Discrete I/O modules (49 to 51).
    virtual void DIOSetDO(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t* r) { unsupported(r); }
    virtual void DIOReadDI(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t* r) { unsupported(r); }
    virtual void DIORetDIDOCfg(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t* r) { unsupported(r); }

    // MODBUS diagnostics (52).
    virtual void MBDiagnosticResult(intptr_t, uint8_t, uint8_t, int32_t*, uint8_t, int32_t* r) {
        // The one MODBUS-only operation; TMODBUS overrides it.
        unsupported(r);
    }

protected:
    // Goes through report, so a null result pointer is skipped rather than written.
    static void unsupported(int32_t* result) { report(result, kNotSupported); }
};

} // namespace modproto
