// SPDX-License-Identifier: LGPL-2.1-or-later
// TASCII: the DCON ASCII protocol. Requests are short lines ending in CR with
// an optional two-digit checksum before the CR; the addressed module answers
// with a line of its own whose first character is its verdict ("!" or ">"
// accepted, "?" refused).
//
// The operations live in several files by module family (general, panel,
// analog, discrete); all of them go through one request builder and one
// exchange step defined here.
#pragma once

#include <string_view>

#include "../serial_protocol.h"
#include "reply_check.h"

namespace modproto {

namespace dcon {
class DconRequest;
} // namespace dcon

class TASCII : public TSerialProtocol {
public:
    // Identity and configuration.
    void ReadModuleName(intptr_t h, uint8_t addr, char* text, uint8_t crc, int32_t* r) override;
    void ReadModuleFirmVer(intptr_t h, uint8_t addr, char* text, uint8_t crc, int32_t* r) override;
    void ReadModuleSerialNum(intptr_t h, uint8_t addr, char* text, uint8_t crc,
                             int32_t* r) override;
    void ReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, char* type1, char* type2,
                    int32_t* baud, uint8_t* checksumOn, uint8_t crc, int32_t* r) override;

    // Operator panel.
    void HMIWriteLcd(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, const char* text,
                     uint8_t crc, int32_t* r) override;
    void HMISetCursorPos(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, uint8_t crc,
                         int32_t* r) override;
    void HMIClearLcd(intptr_t h, uint8_t addr, uint8_t crc, int32_t* r) override;
    void HMISetActiveCodepage(intptr_t h, uint8_t addr, uint8_t table, uint8_t crc,
                              int32_t* r) override;
    void HMIReplaseOneUkrChar(intptr_t h, uint8_t addr, uint8_t slot, uint8_t code, uint8_t crc,
                              int32_t* r) override;
    void HMIReplaseAllUkrChar(intptr_t h, uint8_t addr, const char* codes, uint8_t crc,
                              int32_t* r) override;
    void HMISetCharPattern(intptr_t h, uint8_t addr, uint8_t slot, uint8_t code,
                           const uint8_t* pattern, uint8_t crc, int32_t* r) override;
    void HMIDisplayMode(intptr_t h, uint8_t addr, uint8_t blinkingCursor, uint8_t steadyCursor,
                        uint8_t displayOn, uint8_t save, uint8_t crc, int32_t* r) override;
    void HMIBackLight(intptr_t h, uint8_t addr, uint8_t level, uint8_t crc, int32_t* r) override;
    void HMIReadKbd(intptr_t h, uint8_t addr, uint8_t* codes, uint8_t* count, uint8_t codeForm,
                    uint8_t crc, int32_t* r) override;
    void HMISetDO(intptr_t h, uint8_t addr, uint8_t bits, uint8_t highNibble, uint8_t crc,
                  int32_t* r) override;
    void HMIReadDI(intptr_t h, uint8_t addr, uint8_t* bits, uint8_t crc, int32_t* r) override;
    void HMIChangeAddrBaud(intptr_t h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                           uint8_t newChecksum, uint8_t crc, int32_t* r) override;
    void SynchroniseSample(intptr_t h, uint8_t crc, int32_t* r) override;
    void HMIReadSynchroniseSample(intptr_t h, uint8_t addr, uint8_t* bits, uint8_t* isNew,
                                  uint8_t crc, int32_t* r) override;
    void HMIReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, int32_t* baud,
                       uint8_t* checksumOn, uint8_t crc, int32_t* r) override;
    void HMIBackLightMode(intptr_t h, uint8_t addr, uint8_t smooth, uint8_t crc,
                          int32_t* r) override;
    void HMIKbdBeep(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* r) override;
    void HMIBeep(intptr_t h, uint8_t addr, int32_t tone, uint8_t crc, int32_t* r) override;
    void HMISetKBBufSize(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* r) override;
    void HMISetUserLed(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* r) override;

    // General module functions.
    void ReadModuleStatus(intptr_t h, uint8_t addr, uint8_t* wdtExpired, uint8_t crc,
                          int32_t* r) override;
    void ResetModuleStatus(intptr_t h, uint8_t addr, uint8_t crc, int32_t* r) override;
    void ReadWDTValue(intptr_t h, uint8_t addr, uint8_t* value, uint8_t* enabled, uint8_t crc,
                      int32_t* r) override;
    void SetWDTValue(intptr_t h, uint8_t addr, uint8_t value, uint8_t enable, uint8_t crc,
                     int32_t* r) override;
    void SetSafePupValue(intptr_t h, uint8_t addr, uint8_t which, uint8_t crc, int32_t* r) override;
    void HostOK(intptr_t h, uint8_t crc, int32_t* r) override;
    void SetModuleName(intptr_t h, uint8_t addr, const char* name, uint8_t crc,
                       int32_t* r) override;

    // Analog input modules.
    void TADCReadAnalog(intptr_t h, uint8_t addr, int16_t* values, uint8_t first, uint8_t last,
                        uint8_t* count, uint8_t crc, int32_t* r) override;
    void ADCSetIntellect(intptr_t h, uint8_t addr, uint8_t setpoint, uint8_t channel,
                         int16_t threshold, uint8_t mode, uint8_t port, uint8_t bit, uint8_t action,
                         uint8_t crc, int32_t* r) override;
    void ADCEnableIntellect(intptr_t h, uint8_t addr, uint8_t on, uint8_t second, uint8_t crc,
                            int32_t* r) override;
    void ADCClearAllIntellect(intptr_t h, uint8_t addr, uint8_t crc, int32_t* r) override;
    void ADCIntellectUstavkaEnable(intptr_t h, uint8_t addr, uint8_t setpoint, uint8_t enable,
                                   uint8_t crc, int32_t* r) override;
    void ADCGetIntellect(intptr_t h, uint8_t addr, uint8_t* setpoint, uint8_t* channel,
                         int16_t* threshold, uint8_t* mode, uint8_t* port, uint8_t* bit,
                         uint8_t* action, uint8_t* enabled, uint8_t* shortReply, uint8_t crc,
                         int32_t* r) override;
    void ADCChangeAddrBaud(intptr_t h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                           uint8_t newChecksum, uint8_t crc, int32_t* r) override;

    // Discrete I/O modules.
    void DIOSetDO(intptr_t h, uint8_t addr, uint8_t* out4, uint8_t crc, int32_t* r) override;
    void DIOReadDI(intptr_t h, uint8_t addr, uint8_t* in4, uint8_t crc, int32_t* r) override;
    void DIORetDIDOCfg(intptr_t h, uint8_t addr, uint8_t* cfg4, uint8_t crc, int32_t* r) override;

protected:
    std::size_t sealFrame(uint8_t* frame, std::size_t length, uint8_t crc) override;
    int32_t openReply(uint8_t* reply, std::size_t& length, uint8_t crc) override;
    int32_t protocolNumber() const override { return MODPROTO_PROTOCOL_DCON; }

private:
    // The one exchange every operation makes: send the request, read its
    // reply up to the CR (or what the window brought). Returns 0 or a send
    // or read failure (15, 16, 17, 19).
    int32_t exchange(intptr_t h, dcon::DconRequest& request, uint8_t crc, dcon::DconReply& reply);
    // The same, and the reply must then have `form` (reply_check.h), with
    // the request's address where the form repeats one; else 21. A "?"
    // refusal is 21 too.
    int32_t exchange(intptr_t h, dcon::DconRequest& request, uint8_t crc, dcon::DconReply& reply,
                     std::string_view form);
    // A reply read whole yet found not to be this request's answer (a field
    // that is not digits, another form): 21, and the line treated as after
    // any failed exchange, since the real answer may still be coming.
    int32_t unusableReply(intptr_t h) {
        replyUnusable(h);
        return kModuleError;
    }
    // Ends the request with CR and sends it (with the checksum when `crc`
    // is set) once the line's stale input is dropped.
    int32_t sendRequest(intptr_t h, dcon::DconRequest& request, uint8_t crc);
    // The same for a broadcast, which gets no reply: only an echoing line's
    // echo is read back (0, 15, 16 or 18).
    int32_t broadcast(intptr_t h, dcon::DconRequest& request, uint8_t crc);
    // An operation with no outputs: exchange, check the reply's `form`, and
    // report `success` or the failure.
    void command(intptr_t h, dcon::DconRequest& request, uint8_t crc, int32_t* result,
                 int32_t success = kOk, std::string_view form = dcon::kAcknowledged);

    void readText(intptr_t h, uint8_t addr, const char* command, char* text, uint8_t crc,
                  int32_t* result);
    // HMI and ADC address/baud change: `mode` is "0Z" (panel) or "00".
    int32_t changeAddrBaud(intptr_t h, uint8_t addr, const char* mode, uint8_t newAddr,
                           int32_t newBaud, uint8_t newChecksum, uint8_t crc);
};

} // namespace modproto
