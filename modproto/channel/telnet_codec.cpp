// SPDX-License-Identifier: LGPL-2.1-or-later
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
        if (state_ == State::SubData && subBytes_ >= kSubAbandon) state_ = State::Data;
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
            subBytes_ = 0;
            state_ = State::SubData;
            break;
        case State::SubData:
            ++subBytes_;
            if (byte == kIac)
                state_ = State::SubCommand;
            else
                keepSubByte(byte);
            break;
        case State::SubCommand:
            ++subBytes_;
            if (byte == kIac) {
                keepSubByte(kIac);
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
    // Port control refused: DONT to our offer, or WONT from a server that
    // has not taken it up (wrong way round, but a no all the same).
    if (option == kComPortOption && comPort_ && (ours || !local_[kComPortOption].on))
        comPortRefused_ = true;
    if (state.asked) { // our request refused: nothing to answer
        state.asked = false;
        state.on = false;
    } else if (state.on) {
        state.on = false;
        const uint8_t answer[] = {kIac, refuse, option};
        queue(answer, sizeof answer);
    }
}

void TelnetCodec::keepSubByte(uint8_t byte) {
    if (subLength_ < kSubMax) sub_[subLength_] = byte;
    ++subLength_;
}

// Only the answers to our settings matter; notifications (line and modem
// state) and answers to the control commands are taken and dropped.
void TelnetCodec::subnegotiation() {
    if (subOption_ != kComPortOption || subLength_ == 0) return;
    const uint8_t code = sub_[0];
    if (code > kServerReply && code <= kServerReply + kSetStopSize)
        portSettings_.answer(static_cast<uint8_t>(code - kServerReply), sub_.data() + 1,
                             subLength_ - 1);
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
    portSettings_.ask(settings);
    bool fits = true;
    for (uint8_t command = kSetBaudRate; command <= kSetStopSize; ++command) {
        const ComPortSettings::Value& value = portSettings_.asked(command);
        fits = fits && queueComPortCommand(command, value.bytes.data(), value.length);
    }
    static constexpr uint8_t kControls[] = {kNoFlowControl, kDtrOff, kRtsOff};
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
