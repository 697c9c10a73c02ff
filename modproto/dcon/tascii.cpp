#include "tascii.h"

#include "checksum.h"

namespace modproto {

std::size_t TASCII::sealFrame(uint8_t* frame, std::size_t length, uint8_t crc) {
    return crc ? dcon::addChecksum(frame, length) : length;
}

int32_t TASCII::openReply(uint8_t* reply, std::size_t& length, uint8_t crc) {
    if (crc && !dcon::verifyChecksum(reply, length)) return kBadChecksum;
    return kOk;
}

}  // namespace modproto
