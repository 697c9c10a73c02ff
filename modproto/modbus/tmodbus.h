// TMODBUS: MODBUS RTU.
#pragma once

#include "../serial_protocol.h"

namespace modproto {

class TMODBUS : public TSerialProtocol {
public:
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
    // Framing arrives with the MODBUS work; until then frames go out bare.
    std::size_t sealFrame(uint8_t*, std::size_t length, uint8_t) override { return length; }
    int32_t openReply(uint8_t*, std::size_t&, uint8_t) override { return kOk; }
};

}  // namespace modproto
