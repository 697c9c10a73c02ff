// SPDX-License-Identifier: LGPL-2.1-or-later
// Identity, configuration, status, watchdog, safe and power-up values, host
// OK, name, address and baud change.
#include "baud_codes.h"
#include "exchange.h"
#include "operation_rules.h"
#include "tmodbus.h"

namespace modproto {

using namespace modbus;

void TMODBUS::ReadModuleName(intptr_t h, uint8_t addr, char* name, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    // The name is copied only when the identity reply passed the length and answer checks; on any
    // other code the caller's buffer is not touched.
    const int32_t code = x.request(function::kReportSlaveId).transact();
    // Exactly the 20 name bytes, whatever length the reply had.
    if (code == kOk) storeText(name, x.replyBytes(identity::kName, identity::kNameSize));
    report(result, code);
}

void TMODBUS::ReadModuleSerialNum(intptr_t h, uint8_t addr, char* serial, uint8_t,
                                  int32_t* result) {
    Exchange x(*this, h, addr);
    const int32_t code = x.request(function::kReportSlaveId).transact();
    // The same identity request as the name read; the serial sits right after the 20 name bytes,
    // at offset 5 + 20 = 25.
    if (code == kOk) storeText(serial, x.replyBytes(identity::kSerial, identity::kSerialSize));
    report(result, code);
}

// Two transactions; the outputs are written once both have answered.
int32_t TMODBUS::readAddressAndBaud(Exchange& x, uint8_t* addrOut, int32_t* baud) {
    int32_t code = readParameter(x, parameter::kAddress);
    if (code != kOk) return code;
    // Copied now because the second read clears and refills the same reply buffer, after which
    // offset 5 holds the baud code instead.
    const uint8_t address = x.at(offset::kParameterValue);
    code = readParameter(x, parameter::kBaudCode);
    if (code != kOk) return code;
    store(addrOut, address);
    // An unknown code leaves the caller's rate as it was.
    if (auto rate = baudForCode(x.at(offset::kParameterValue))) store(baud, *rate);
    return kOk;
}

void TMODBUS::ReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, char* type1, char* type2,
                         int32_t* baud, uint8_t* checksumOn, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    int32_t code = x.request(function::kReportSlaveId).transact();
    if (code == kOk) {
        store(type1, 'M');
        // Read from the identity reply before readAddressAndBaud reuses the buffer: module type 1
        // gives '1', any other 'X'. type1 and type2 are stored even if the following parameter
        // reads fail.
        store(type2, x.at(identity::kModuleType) == identity::kPanelType ? '1' : 'X');
        code = readAddressAndBaud(x, addrOut, baud);
    }
    if (code == kOk) store(checksumOn, 0); // MODBUS always carries its CRC
    report(result, code);
}

void TMODBUS::HMIReadConfig(intptr_t h, uint8_t addr, uint8_t* addrOut, int32_t* baud,
                            uint8_t* /*checksumOn: left as it is*/, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    // Skips the identity query: only the two parameter reads, with the same both-or-nothing output
    // rule.
    report(result, readAddressAndBaud(x, addrOut, baud));
}

void TMODBUS::HMIChangeAddrBaud(intptr_t h, uint8_t addr, uint8_t newAddr, int32_t newBaud,
                                uint8_t /*newChecksum*/, uint8_t, int32_t* result) {
    const auto baudCodeToStore = baudCode(newBaud);
    // The rate is turned into its code before any Exchange exists, so an unsupported rate sends
    // nothing and reports kBadBaud.
    if (!baudCodeToStore) {
        report(result, kBadBaud);
        return;
    }
    Exchange x(*this, h, addr);
    // The address is written first and the baud code only if that succeeds; both writes go to
    // `addr`, and full success is reported as kRestartNeeded rather than kOk.
    int32_t code = writeParameter(x, parameter::kAddress, newAddr);
    if (code == kOk) code = writeParameter(x, parameter::kBaudCode, *baudCodeToStore);
    report(result, code == kOk ? kRestartNeeded : code);
}

void TMODBUS::SetModuleName(intptr_t h, uint8_t addr, const char* name, uint8_t, int32_t* result) {
    // A missing name returns before any frame is built.
    if (refuseMissingInput(name, result)) return;
    Exchange x(*this, h, addr);
    // The frame is 0D 00 CD followed by MODPROTO_NAME_SIZE bytes taken from `name`; the reply
    // check accepts either the panel's short 0D 00 CD answer or a full echo.
    report(result, x.request(function::kParameter)
                       .byte(parameter::kWrite)
                       .byte(parameter::kName)
                       .bytes(reinterpret_cast<const uint8_t*>(name), MODPROTO_NAME_SIZE)
                       .transact());
}

int32_t TMODBUS::readModuleStatus(intptr_t h, uint8_t addr, uint8_t* wdtExpired) {
    Exchange x(*this, h, addr);
    // Restart communications first: it brings a panel out of listen-only
    // mode. Only a failed send stops the operation; the answer is not examined.
    constexpr uint16_t kRestartCommunications = 1;
    int32_t code = x.request(function::kDiagnostics).word(kRestartCommunications).word(0).send();
    if (code != kOk) return code;
    // Reads the diagnostics answer off the line so it cannot be taken for the next reply; its
    // result code is dropped.
    x.receive();
    code = x.request(function::kReadExceptionStatus).transact();
    // Any non-zero exception status byte is reported as 1.
    if (code == kOk) store(wdtExpired, x.at(offset::kExceptionStatus) != 0 ? 1 : 0);
    return code;
}

void TMODBUS::ReadModuleStatus(intptr_t h, uint8_t addr, uint8_t* wdtExpired, uint8_t,
                               int32_t* result) {
    report(result, readModuleStatus(h, addr, wdtExpired));
}

// The status read's sequence, with the status itself discarded.
void TMODBUS::ResetModuleStatus(intptr_t h, uint8_t addr, uint8_t, int32_t* result) {
    report(result, readModuleStatus(h, addr, nullptr));
}

void TMODBUS::ReadWDTValue(intptr_t h, uint8_t addr, uint8_t* value, uint8_t* enabled, uint8_t,
                           int32_t* result) {
    Exchange x(*this, h, addr);
    int32_t code = readParameter(x, parameter::kWatchdogTimeout);
    // Taken before the second read reuses the reply buffer; if this read failed the value is
    // simply never stored.
    const uint8_t timeout = x.at(offset::kParameterValue);
    if (code == kOk) code = readParameter(x, parameter::kWatchdogEnabled);
    // Both or neither: a failed second read leaves the value alone too.
    if (code == kOk) {
        store(value, timeout);
        store(enabled, x.at(offset::kParameterValue) != 0 ? 1 : 0);
    }
    report(result, code);
}

void TMODBUS::SetWDTValue(intptr_t h, uint8_t addr, uint8_t value, uint8_t enable, uint8_t,
                          int32_t* result) {
    Exchange x(*this, h, addr);
    // Timeout first, then the enable flag only if the timeout write succeeded; success is reported
    // as kRestartNeeded.
    int32_t code = writeParameter(x, parameter::kWatchdogTimeout, value);
    if (code == kOk) code = writeParameter(x, parameter::kWatchdogEnabled, enable);
    report(result, code == kOk ? kRestartNeeded : code);
}

void TMODBUS::SetSafePupValue(intptr_t h, uint8_t addr, uint8_t which, uint8_t, int32_t* result) {
    Exchange x(*this, h, addr);
    // Reads the eight output coils as they are now; their single data byte at offset 3 then
    // becomes the power-up set when `which` is non-zero, otherwise the safe set.
    int32_t code = x.request(function::kReadCoils)
                       .word(coil::kFirstOutput)
                       .word(coil::kOutputCount)
                       .transact();
    if (code == kOk) {
        const uint8_t outputs = x.at(offset::kFirstByteOfData);
        code = writeParameter(x, which ? parameter::kPowerUpOutputs : parameter::kSafeOutputs,
                              outputs);
    }
    report(result, code);
}

void TMODBUS::HostOK(intptr_t h, uint8_t, int32_t* result) {
    constexpr uint8_t kBroadcast = 0;
    // Address 0 is the broadcast address: no slave answers, so broadcast() only reads back an
    // echoing line's echo of the request.
    Exchange x(*this, h, kBroadcast);
    report(result,
           x.request(function::kWriteSingleRegister).word(holding::kHostOk).word(0).broadcast());
}

} // namespace modproto
