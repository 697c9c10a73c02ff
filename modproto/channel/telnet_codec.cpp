#include "telnet_codec.h"

#include <cstring>

namespace modproto {

using namespace telnet;

void TelnetCodec::start(bool comPort) {
    *this = TelnetCodec();
    comPort_ = comPort;
    request(kWill, kBinary);
    request(kDo, kBinary);
    request(kWill, kSuppressGoAhead);
    request(kDo, kSuppressGoAhead);
    if (comPort_) request(kWill, kComPortOption);
}

std::size_t TelnetCodec::decode(uint8_t* bytes, std::size_t count) {
    std::size_t data = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        switch (state_) {
        case State::Data:
            if (byte == kIac)
                state_ = State::Command;
            else
                bytes[data++] = byte;
            break;
        case State::Command:
            command(byte, bytes, data);
            break;
        case State::Option:
            negotiate(verb_, byte);
            state_ = State::Data;
            break;
        case State::SubOption:
            subOption_ = byte;
            subLength_ = 0;
            state_ = State::SubData;
            break;
        case State::SubData:
            if (byte == kIac) {
                state_ = State::SubCommand;
            } else if (subLength_ < kSubMax) {
                sub_[subLength_++] = byte;
            }
            break;
        case State::SubCommand:
            if (byte == kIac) {
                if (subLength_ < kSubMax) sub_[subLength_++] = kIac;
                state_ = State::SubData;
                break;
            }
            // IAC SE ends a subnegotiation; a server that ends it with any
            // other command is taken at its word.
            subnegotiation();
            if (byte == kSe)
                state_ = State::Data;
            else
                command(byte, bytes, data);
            break;
        }
    }
    return data;
}

void TelnetCodec::command(uint8_t byte, uint8_t* bytes, std::size_t& data) {
    if (byte == kIac) {
        bytes[data++] = kIac; // an escaped data byte
        state_ = State::Data;
    } else if (byte >= kWill) { // WILL, WONT, DO, DONT
        verb_ = byte;
        state_ = State::Option;
    } else if (byte == kSb) {
        state_ = State::SubOption;
    } else {
        state_ = State::Data; // NOP, GA, data mark...: nothing for a binary line
    }
}

bool TelnetCodec::accepts(bool ours, uint8_t option) const {
    if (option == kBinary || option == kSuppressGoAhead) return true;
    return ours && option == kComPortOption && comPort_;
}

// The answer rules of RFC 854: a request for a state the option is already
// in gets no answer, which keeps two agreeing parties from looping.
void TelnetCodec::negotiate(uint8_t verb, uint8_t option) {
    const bool ours = verb == kDo || verb == kDont; // DO and DONT are about what we perform
    OptionState& state = ours ? local_[option] : remote_[option];
    const uint8_t agree = ours ? kWill : kDo;
    const uint8_t refuse = ours ? kWont : kDont;
    if (verb == kWill || verb == kDo) {
        if (!accepts(ours, option)) {
            const uint8_t answer[] = {kIac, refuse, option};
            queue(answer, sizeof answer);
            return;
        }
        if (!state.on && !state.asked) {
            const uint8_t answer[] = {kIac, agree, option};
            queue(answer, sizeof answer);
        }
        state.on = true;
        state.asked = false;
        return;
    }
    if (ours && option == kComPortOption && comPort_) comPortRefused_ = true;
    if (state.asked) { // our request refused: nothing to answer
        state.asked = false;
        state.on = false;
    } else if (state.on) {
        state.on = false;
        const uint8_t answer[] = {kIac, refuse, option};
        queue(answer, sizeof answer);
    }
}

void TelnetCodec::subnegotiation() {
    if (subOption_ != kComPortOption || subLength_ == 0) return;
    const uint8_t answered = static_cast<uint8_t>(sub_[0] - kServerReply);
    if (sub_[0] <= kServerReply || answered > kSetStopSize) return; // notifications and the like
    settingsAnswered_ |= static_cast<uint8_t>(1u << (answered - 1));
    if (answered == kSetBaudRate && subLength_ >= 5)
        confirmedBaud_ = static_cast<int32_t>(uint32_t{sub_[1]} << 24 | uint32_t{sub_[2]} << 16 |
                                              uint32_t{sub_[3]} << 8 | uint32_t{sub_[4]});
}

void TelnetCodec::request(uint8_t verb, uint8_t option) {
    OptionState& state = verb == kWill ? local_[option] : remote_[option];
    state.asked = true;
    const uint8_t bytes[] = {kIac, verb, option};
    queue(bytes, sizeof bytes);
}

bool TelnetCodec::queue(const uint8_t* bytes, std::size_t length) {
    if (length > kOutgoingMax - outgoingLength_) return false;
    std::memcpy(outgoing_.data() + outgoingLength_, bytes, length);
    outgoingLength_ += length;
    return true;
}

std::size_t TelnetCodec::queueData(const uint8_t* data, std::size_t length) {
    std::size_t taken = 0;
    while (taken < length) {
        const std::size_t need = data[taken] == kIac ? 2 : 1;
        if (need > kOutgoingMax - outgoingLength_) break;
        outgoing_[outgoingLength_++] = data[taken];
        if (need == 2) outgoing_[outgoingLength_++] = kIac;
        ++taken;
    }
    return taken;
}

bool TelnetCodec::queueComPortCommand(uint8_t command, const uint8_t* value, std::size_t length) {
    uint8_t frame[4 + 2 * 4 + 2] = {kIac, kSb, kComPortOption, command};
    std::size_t size = 4;
    for (std::size_t i = 0; i < length && i < 4; ++i) {
        frame[size++] = value[i];
        if (value[i] == kIac) frame[size++] = kIac;
    }
    frame[size++] = kIac;
    frame[size++] = kSe;
    return queue(frame, size);
}

bool TelnetCodec::queuePortSettings(const LineSettings& settings) {
    settingsAnswered_ = 0;
    confirmedBaud_ = 0;
    const auto baud = static_cast<uint32_t>(settings.baud);
    const uint8_t rate[] = {static_cast<uint8_t>(baud >> 24), static_cast<uint8_t>(baud >> 16),
                            static_cast<uint8_t>(baud >> 8), static_cast<uint8_t>(baud)};
    const uint8_t dataSize = settings.dataBits;
    // The port's codes 0..4 (none, odd, even, mark, space) are RFC 2217's 1..5.
    const uint8_t parity = static_cast<uint8_t>(settings.parityCode + 1);
    // One, one and a half, two: RFC 2217 numbers them 1, 3, 2.
    static constexpr uint8_t kStopSizes[] = {1, 3, 2};
    const uint8_t stopSize = kStopSizes[settings.stopBitCode < 3 ? settings.stopBitCode : 0];
    static constexpr uint8_t kControls[] = {kNoFlowControl, kDtrOff, kRtsOff};
    bool fits = queueComPortCommand(kSetBaudRate, rate, sizeof rate) &&
                queueComPortCommand(kSetDataSize, &dataSize, 1) &&
                queueComPortCommand(kSetParity, &parity, 1) &&
                queueComPortCommand(kSetStopSize, &stopSize, 1);
    for (uint8_t control : kControls)
        fits = fits && queueComPortCommand(kSetControl, &control, 1);
    return fits;
}

void TelnetCodec::sent(std::size_t count) {
    if (count >= outgoingLength_) {
        outgoingLength_ = 0;
        return;
    }
    std::memmove(outgoing_.data(), outgoing_.data() + count, outgoingLength_ - count);
    outgoingLength_ -= count;
}

} // namespace modproto
