// TASCII: the DCON ASCII protocol.
#pragma once

#include "../serial_protocol.h"

namespace modproto {

class TASCII : public TSerialProtocol {
protected:
    std::size_t sealFrame(uint8_t* frame, std::size_t length, uint8_t crc) override;
    int32_t openReply(uint8_t* reply, std::size_t& length, uint8_t crc) override;
};

}  // namespace modproto
