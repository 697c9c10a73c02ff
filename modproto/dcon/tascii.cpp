// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tascii.h"

#include <cstring>

#include "checksum.h"
#include "reply.h"
#include "reply_check.h"
#include "request.h"

namespace modproto {

using dcon::DconReply;
using dcon::DconRequest;

namespace {

// A DCON reply ends at its CR; the checksum, when there is one, comes before it.
class LineEnd final : public ReplyBoundary {
public:
    std::size_t replyLength(const uint8_t* bytes, std::size_t count,
                            std::size_t checked) const override {
        constexpr uint8_t kCR = 13;
        const void* cr = std::memchr(bytes + checked, kCR, count - checked);
        return cr ? static_cast<std::size_t>(static_cast<const uint8_t*>(cr) - bytes) + 1 : 0;
    }
};

} // namespace

std::size_t TASCII::sealFrame(uint8_t* frame, std::size_t length, uint8_t crc) {
    return crc ? dcon::addChecksum(frame, length) : length;
}

int32_t TASCII::openReply(uint8_t* reply, std::size_t& length, uint8_t crc) {
    if (crc && !dcon::verifyChecksum(reply, length)) return kBadChecksum;
    return kOk;
}

int32_t TASCII::exchange(intptr_t h, DconRequest& request, uint8_t crc, DconReply& reply) {
    const int32_t code = sendRequest(h, request, crc);
    return code == kOk ? receiveReply(h, reply.bytes.data(), reply.length, crc, LineEnd{}) : code;
}

int32_t TASCII::exchange(intptr_t h, DconRequest& request, uint8_t crc, DconReply& reply,
                         std::string_view form) {
    const int32_t code = exchange(h, request, crc, reply);
    if (code != kOk) return code;
    // Anything else - a refusal, another module's answer, a reply cut short
    // or garbled - is unusable: its fields are not this request's data.
    if (dcon::hasForm(reply, form, request.address())) return kOk;
    // The addressed module's own refusal is its whole answer: nothing of it
    // is still to come. Anything else may be followed by the real answer.
    if (!dcon::hasForm(reply, dcon::kRefused, request.address())) replyUnusable(h);
    return kModuleError;
}
int32_t TASCII::sendRequest(intptr_t h, DconRequest& request, uint8_t crc) {
    uint8_t* frame = request.finish();
    return TSerialProtocol::sendRequest(h, frame, request.length(), crc);
}

int32_t TASCII::broadcast(intptr_t h, DconRequest& request, uint8_t crc) {
    uint8_t* frame = request.finish();
    return sendUnanswered(h, frame, request.length(), crc);
}

void TASCII::command(intptr_t h, DconRequest& request, uint8_t crc, int32_t* result,
                     int32_t success, std::string_view form) {
    DconReply reply;
    const int32_t code = exchange(h, request, crc, reply, form);
    report(result, code == kOk ? success : code);
}

} // namespace modproto
