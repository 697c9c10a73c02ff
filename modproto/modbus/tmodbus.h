// SPDX-License-Identifier: LGPL-2.1-or-later
// TMODBUS: MODBUS RTU. Every module operation is one or more transactions:
// a request frame with its CRC, its reply read until it is whole (bounded by
// the listening window), and a check of the reply. The channel itself (open, close, echo, raw send
// and read) is the shared one; MODBUS adds the CRC, the reply check and a longer listening window
// at the slow rates.
#pragma once

#include "../serial_protocol.h"
#include "register_map.h"

namespace modproto {

class TMODBUS : public TSerialProtocol {
public:
    void ProtocolInit() override;

    // Identity and configuration (general_operations.cpp).
    void ReadModuleName(intptr_t h, uint8_t addr, char* name, uint8_t crc,
                        int32_t* result) override;
    void ReadModuleSerialNum(intptr_t h, uint8_t addr, char* serial, uint8_t crc,
                             int32_t* result) override;
    void ReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, char* type1, char* type2,
                    int32_t* baud, uint8_t* checksumOn, uint8_t crc, int32_t* result) override;
    void HMIReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, int32_t* baud,
                       uint8_t* checksumOn, uint8_t crc, int32_t* result) override;
    void HMIChangeAddrBaud(intptr_t h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                           uint8_t newChecksum, uint8_t crc, int32_t* result) override;
    void SetModuleName(intptr_t h, uint8_t addr, const char* name, uint8_t crc,
                       int32_t* result) override;

    // Status, watchdog, safe and power-up values, host OK (general_operations.cpp).
    void ReadModuleStatus(intptr_t h, uint8_t addr, uint8_t* wdtExpired, uint8_t crc,
                          int32_t* result) override;
    void ResetModuleStatus(intptr_t h, uint8_t addr, uint8_t crc, int32_t* result) override;
    void ReadWDTValue(intptr_t h, uint8_t addr, uint8_t* value, uint8_t* enabled, uint8_t crc,
                      int32_t* result) override;
    void SetWDTValue(intptr_t h, uint8_t addr, uint8_t value, uint8_t enable, uint8_t crc,
                     int32_t* result) override;
    void SetSafePupValue(intptr_t h, uint8_t addr, uint8_t which, uint8_t crc,
                         int32_t* result) override;
    void HostOK(intptr_t h, uint8_t crc, int32_t* result) override;

    // Display (display_operations.cpp).
    void HMIWriteLcd(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, const char* text,
                     uint8_t crc, int32_t* result) override;
    void HMISetCursorPos(intptr_t h, uint8_t addr, uint8_t column, uint8_t row, uint8_t crc,
                         int32_t* result) override;
    void HMIClearLcd(intptr_t h, uint8_t addr, uint8_t crc, int32_t* result) override;
    void HMISetActiveCodepage(intptr_t h, uint8_t addr, uint8_t table, uint8_t crc,
                              int32_t* result) override;
    void HMISetCharPattern(intptr_t h, uint8_t addr, uint8_t slot, uint8_t code,
                           const uint8_t* pattern, uint8_t crc, int32_t* result) override;
    void HMIDisplayMode(intptr_t h, uint8_t addr, uint8_t blinkingCursor, uint8_t steadyCursor,
                        uint8_t displayOn, uint8_t save, uint8_t crc, int32_t* result) override;
    void HMIBackLight(intptr_t h, uint8_t addr, uint8_t level, uint8_t crc,
                      int32_t* result) override;
    void HMIBackLightMode(intptr_t h, uint8_t addr, uint8_t smooth, uint8_t crc,
                          int32_t* result) override;

    // Keyboard, sound, LED, discrete I/O (panel_io_operations.cpp).
    void HMIReadKbd(intptr_t h, uint8_t addr, uint8_t* codes, uint8_t* count, uint8_t codeForm,
                    uint8_t crc, int32_t* result) override;
    void HMIKbdBeep(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* result) override;
    void HMIBeep(intptr_t h, uint8_t addr, int32_t tone, uint8_t crc, int32_t* result) override;
    void HMISetUserLed(intptr_t h, uint8_t addr, uint8_t on, uint8_t crc, int32_t* result) override;
    void HMISetDO(intptr_t h, uint8_t addr, uint8_t bits, uint8_t highNibble, uint8_t crc,
                  int32_t* result) override;
    void HMIReadDI(intptr_t h, uint8_t addr, uint8_t* bits, uint8_t crc, int32_t* result) override;

    // Serial-line diagnostics (diagnostic_operations.cpp).
    void MBDiagnosticResult(intptr_t h, uint8_t addr, uint8_t subFunction, int32_t* value,
                            uint8_t crc, int32_t* result) override;

    // The analog and discrete module operations have no MODBUS form: they
    // return at once and leave the caller's result as it was.
    void TADCReadAnalog(intptr_t, uint8_t, int16_t*, uint8_t, uint8_t, uint8_t*, uint8_t,
                        int32_t*) override {}
    void ADCSetIntellect(intptr_t, uint8_t, uint8_t, uint8_t, int16_t, uint8_t, uint8_t, uint8_t,
                         uint8_t, uint8_t, int32_t*) override {}
    void ADCEnableIntellect(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t, int32_t*) override {}
    void ADCClearAllIntellect(intptr_t, uint8_t, uint8_t, int32_t*) override {}
    void ADCIntellectUstavkaEnable(intptr_t, uint8_t, uint8_t, uint8_t, uint8_t,
                                   int32_t*) override {}
    void ADCGetIntellect(intptr_t, uint8_t, uint8_t*, uint8_t*, int16_t*, uint8_t*, uint8_t*,
                         uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t, int32_t*) override {}
    void ADCChangeAddrBaud(intptr_t, uint8_t, uint8_t, int32_t, uint8_t, uint8_t,
                           int32_t*) override {}
    void DIOSetDO(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t*) override {}
    void DIOReadDI(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t*) override {}
    void DIORetDIDOCfg(intptr_t, uint8_t, uint8_t*, uint8_t, int32_t*) override {}

protected:
    // Appends the CRC; the checksum flag plays no part in MODBUS.
    std::size_t sealFrame(uint8_t* frame, std::size_t length, uint8_t crc) override;
    // Verifies and removes the CRC of what was read.
    int32_t openReply(uint8_t* reply, std::size_t& length, uint8_t crc) override;
    int32_t protocolNumber() const override { return MODPROTO_PROTOCOL_MODBUS; }

private:
    class Exchange; // exchange.h: one operation's buffers and the transaction step

    // The display size, asked of the addressed panel until one has answered
    // since ProtocolInit; afterwards the answer holds for every address.
    const modbus::DisplayGeometry& displayGeometry(Exchange& exchange);
    // Transactions several operations share.
    int32_t readParameter(Exchange& exchange, uint8_t number);
    int32_t writeParameter(Exchange& exchange, uint8_t number, uint8_t value);
    int32_t writeOneCoil(Exchange& exchange, uint16_t coil, bool on);
    int32_t readAddressAndBaud(Exchange& exchange, uint8_t* addrOut, int32_t* baud);
    int32_t readModuleStatus(intptr_t h, uint8_t addr, uint8_t* wdtExpired);

    bool smoothBacklight_ = false; // set by HMIBackLightMode, never sent to the panel
    bool largeDisplay_ = false;    // survives ProtocolInit, like the panel it came from
    bool displaySizeKnown_ = false;
};

} // namespace modproto
