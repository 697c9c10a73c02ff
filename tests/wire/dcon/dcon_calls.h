// SPDX-License-Identifier: GPL-3.0-or-later
// The DCON operations as the wire tests call them: each call presets the
// outputs to sentinels, calls the export and lists the outputs that no longer
// hold their sentinel, so a table can state exactly what an operation wrote.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "modproto.h"
#include "pty_peer.h"

namespace dcontest {

using testsupport::Bytes;
using testsupport::dcon;
using H = modproto_handle;

// Sentinels preset into the outputs. An output still equal to its sentinel after the call counts
// as unwritten, so an operation that really writes 0xEE, '~', -7777 or -7 shows as writing
// nothing.
inline constexpr uint8_t kByte = 0xEE;
inline constexpr char kChar = '~';
inline constexpr int16_t kValue = -7777;
inline constexpr int32_t kInt = -7;

// "key=value" for every output that was written, in order.
class Shown {
public:
    // Adds "key=value" only when value differs from sentinel. Calls chain because each returns
    // *this.
    Shown& num(const char* key, long value, long sentinel) {
        if (value != sentinel) add(key, std::to_string(value));
        return *this;
    }
    // The byte is widened to long, so it is compared against kByte as 238 and a written byte
    // prints as a decimal number.
    Shown& byte(const char* key, uint8_t value) { return num(key, value, kByte); }
    Shown& chr(const char* key, char c) {
        if (c != kChar) add(key, std::string(1, c));
        return *this;
    }
    // An empty string counts as unwritten. This is why the text buffers below start zero-filled.
    Shown& text(const char* key, const std::string& text) {
        if (!text.empty()) add(key, text);
        return *this;
    }
    // Bytes as two hex digits each, separated by blanks.
    Shown& hexBytes(const char* key, const uint8_t* bytes, std::size_t n) {
        // Reinterprets the raw bytes as a Bytes string of length n, so zero bytes inside are kept.
        return text(key, testsupport::hex(Bytes(reinterpret_cast<const char*>(bytes), n)));
    }
    // The conversion lets a lambda return the whole Shown chain directly as its std::string.
    operator std::string() const { return out_; }

private:
    // Puts a blank only between entries, for example "addr=1 baud=9600".
    void add(const char* key, const std::string& value) {
        if (!out_.empty()) out_ += ' ';
        out_ += key;
        out_ += '=';
        out_ += value;
    }
    std::string out_;
};

// `piece` `times` over: analog value lists, long fields.
inline Bytes repeated(const Bytes& piece, int times) {
    // A count of zero or less gives an empty result.
    Bytes out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The frame with its DCON checksum, computed here independently of the library.
inline Bytes withChecksum(const Bytes& frame) {
    // Sums every byte except the last, which is taken as the terminator, and inserts the low 8
    // bits of the sum as two uppercase hex digits before it. For example, "$01M\r" sums
    // 0x24+0x30+0x31+0x4D = 0xD2 and becomes "$01MD2\r". A one-byte frame gets "00" before it, and
    // an empty frame is returned as it is.
    if (frame.empty()) return frame;
    unsigned sum = 0;
    // Comparing i + 1 against the size skips the last byte, and never wraps the way size() - 1
    // would.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i)
        sum += static_cast<unsigned char>(frame[i]);
    static const char digits[] = "0123456789ABCDEF";
    return frame.substr(0, frame.size() - 1) + digits[(sum >> 4) & 15] + digits[sum & 15] +
           frame.back();
}

using Call = std::function<std::string(H h, uint8_t crc, int32_t* result)>;

// One exported operation as a test table sees it. call returns the Shown list of the outputs it
// wrote, reply says how it treats the module's answer, and afterFailure is the list expected when
// the exchange fails.
struct Operation {
    // How the operation treats a reply.
    enum Reply {
        Screened,   // reads a reply; "?" reports 21
        Unscreened, // reads a reply but does not refuse on "?"
        Broadcast,  // sends only
    };
    std::string name;
    Call call;
    Reply reply = Screened;
    // Outputs written even when the exchange fails.
    std::string afterFailure = {};
};

// An operation with no outputs, called through `body`.
inline Operation command(std::string name, std::function<void(H, uint8_t, int32_t*)> body) {
    // Wraps body so that it reports no outputs. The reply stays Screened and afterFailure stays
    // empty.
    return {std::move(name), [body](H h, uint8_t crc, int32_t* r) -> std::string {
                body(h, crc, r);
                return "";
            }};
}

// gtest prints parameters through this: the name is all a reader needs.
inline void PrintTo(const Operation& op, std::ostream* os) {
    *os << op.name;
}

// ---- General module functions -------------------------------------------

inline Operation readText(const char* name, void (*op)(H, uint8_t, char*, uint8_t, int32_t*),
                          uint8_t addr = 1) {
    // The buffer starts zeroed, so an untouched buffer shows nothing. addr and op are captured by
    // value for later calls.
    return {name, [=](H h, uint8_t crc, int32_t* r) -> std::string {
                char text[64] = {};
                op(h, addr, text, crc, r);
                return Shown().text("text", text);
            }};
}
// addr defaults to 1, and the other readers are fixed at 1.
inline Operation readModuleName(uint8_t addr = 1) {
    return readText("ReadModuleName", ReadModuleName, addr);
}
inline Operation readModuleFirmVer() {
    return readText("ReadModuleFirmVer", ReadModuleFirmVer);
}
inline Operation readModuleSerialNum() {
    return readText("ReadModuleSerialNum", ReadModuleSerialNum);
}

inline Operation readConfig() {
    // Presets every output to its sentinel, so each one is reported only if ReadConfig stored it.
    return {"ReadConfig", [](H h, uint8_t crc, int32_t* r) -> std::string {
                uint8_t addr = kByte, checksum = kByte;
                char t1 = kChar, t2 = kChar;
                int32_t baud = kInt;
                ReadConfig(h, 1, &addr, &t1, &t2, &baud, &checksum, crc, r);
                return Shown()
                    .byte("addr", addr)
                    .chr("type1", t1)
                    .chr("type2", t2)
                    .num("baud", baud, kInt)
                    .byte("checksum", checksum);
            }};
}

inline Operation readModuleStatus() {
    return {"ReadModuleStatus", [](H h, uint8_t crc, int32_t* r) -> std::string {
                uint8_t expired = kByte;
                ReadModuleStatus(h, 1, &expired, crc, r);
                return Shown().byte("expired", expired);
            }};
}

inline Operation resetModuleStatus() {
    return {"ResetModuleStatus", [](H h, uint8_t crc, int32_t* r) -> std::string {
                ResetModuleStatus(h, 1, crc, r);
                return "";
            }};
}

inline Operation readWDTValue() {
    return {"ReadWDTValue", [](H h, uint8_t crc, int32_t* r) -> std::string {
                uint8_t value = kByte, enabled = kByte;
                ReadWDTValue(h, 1, &value, &enabled, crc, r);
                return Shown().byte("value", value).byte("enabled", enabled);
            }};
}

inline Operation setWDTValue(uint8_t value, uint8_t enable) {
    // value and enable are captured by value, so the Operation can run after this function
    // returns.
    return {"SetWDTValue", [=](H h, uint8_t crc, int32_t* r) -> std::string {
                SetWDTValue(h, 1, value, enable, crc, r);
                return "";
            }};
}

inline Operation setSafePupValue(uint8_t which) {
    return {"SetSafePupValue", [=](H h, uint8_t crc, int32_t* r) -> std::string {
                SetSafePupValue(h, 1, which, crc, r);
                return "";
            }};
}

inline Operation synchroniseSample() {
    // Broadcast calls take no module address, and the tests expect only a send, with no reply
    // read.
    return {"SynchroniseSample",
            [](H h, uint8_t crc, int32_t* r) -> std::string {
                SynchroniseSample(h, crc, r);
                return "";
            },
            Operation::Broadcast};
}

inline Operation hostOK() {
    return {"HostOK",
            [](H h, uint8_t crc, int32_t* r) -> std::string {
                HostOK(h, crc, r);
                return "";
            },
            Operation::Broadcast};
}

inline Operation setModuleName(const char* name) {
    return {"SetModuleName", [=](H h, uint8_t crc, int32_t* r) -> std::string {
                // The name is copied into a zero-filled 20-byte buffer and cut at 20 bytes. The
                // export always reads from a 20-byte array, whatever the length of name.
                char buffer[20] = {};
                std::memcpy(buffer, name, std::min(std::strlen(name), sizeof buffer));
                SetModuleName(h, 1, buffer, crc, r);
                return "";
            }};
}

// ---- Operator panel ------------------------------------------------------

inline Operation hmiWriteLcd(uint8_t column, uint8_t row, std::string text) {
    // text is held by value in the closure, so the pointer from c_str() stays valid when the call
    // runs.
    return command("HMIWriteLcd", [=](H h, uint8_t crc, int32_t* r) {
        HMIWriteLcd(h, 1, column, row, text.c_str(), crc, r);
    });
}

inline Operation hmiSetCursorPos(uint8_t column, uint8_t row) {
    return command("HMISetCursorPos",
                   [=](H h, uint8_t c, int32_t* r) { HMISetCursorPos(h, 1, column, row, c, r); });
}
inline Operation hmiSetActiveCodepage(uint8_t table) {
    return command("HMISetActiveCodepage",
                   [=](H h, uint8_t c, int32_t* r) { HMISetActiveCodepage(h, 1, table, c, r); });
}
inline Operation hmiReplaseOneUkrChar(uint8_t slot, uint8_t code) {
    return command("HMIReplaseOneUkrChar", [=](H h, uint8_t c, int32_t* r) {
        HMIReplaseOneUkrChar(h, 1, slot, code, c, r);
    });
}
// `codes` null: the library's default letters.
inline Operation hmiReplaseAllUkrChar(const char* codes) {
    return command("HMIReplaseAllUkrChar",
                   [=](H h, uint8_t c, int32_t* r) { HMIReplaseAllUkrChar(h, 1, codes, c, r); });
}
inline Operation hmiSetCharPattern(uint8_t slot, uint8_t code, std::array<uint8_t, 40> dots) {
    // The 40 pattern bytes are copied into the closure, so a temporary array can be passed safely.
    return command("HMISetCharPattern", [=](H h, uint8_t c, int32_t* r) {
        HMISetCharPattern(h, 1, slot, code, dots.data(), c, r);
    });
}
inline Operation hmiDisplayMode(uint8_t blink, uint8_t steady, uint8_t on, uint8_t save) {
    return command("HMIDisplayMode", [=](H h, uint8_t c, int32_t* r) {
        HMIDisplayMode(h, 1, blink, steady, on, save, c, r);
    });
}
inline Operation hmiBackLight(uint8_t level) {
    return command("HMIBackLight",
                   [=](H h, uint8_t c, int32_t* r) { HMIBackLight(h, 1, level, c, r); });
}
inline Operation hmiSetDO(uint8_t bits, uint8_t highNibble) {
    return command("HMISetDO",
                   [=](H h, uint8_t c, int32_t* r) { HMISetDO(h, 1, bits, highNibble, c, r); });
}
inline Operation hmiBackLightMode(uint8_t smooth) {
    return command("HMIBackLightMode",
                   [=](H h, uint8_t c, int32_t* r) { HMIBackLightMode(h, 1, smooth, c, r); });
}
inline Operation hmiKbdBeep(uint8_t on) {
    return command("HMIKbdBeep", [=](H h, uint8_t c, int32_t* r) { HMIKbdBeep(h, 1, on, c, r); });
}
inline Operation hmiBeep(int32_t tone) {
    return command("HMIBeep", [=](H h, uint8_t c, int32_t* r) { HMIBeep(h, 1, tone, c, r); });
}
inline Operation hmiSetKBBufSize(uint8_t on) {
    return command("HMISetKBBufSize",
                   [=](H h, uint8_t c, int32_t* r) { HMISetKBBufSize(h, 1, on, c, r); });
}
inline Operation hmiSetUserLed(uint8_t on) {
    return command("HMISetUserLed",
                   [=](H h, uint8_t c, int32_t* r) { HMISetUserLed(h, 1, on, c, r); });
}

inline Operation hmiClearLcd() {
    return command("HMIClearLcd", [](H h, uint8_t c, int32_t* r) { HMIClearLcd(h, 1, c, r); });
}

inline Operation hmiReadKbd(uint8_t codeForm) {
    return {"HMIReadKbd",
            [=](H h, uint8_t crc, int32_t* r) -> std::string {
                // Prefilled with kByte. The loop below counts the leading bytes that changed, so a
                // real key code of 0xEE would end the list early. afterFailure expects count=0
                // even on a failed exchange.
                uint8_t codes[15];
                std::memset(codes, kByte, sizeof codes);
                uint8_t count = kByte;
                HMIReadKbd(h, 1, codes, &count, codeForm, crc, r);
                std::size_t written = 0;
                while (written < sizeof codes && codes[written] != kByte)
                    ++written;
                return Shown().byte("count", count).hexBytes("codes", codes, written);
            },
            Operation::Screened, "count=0"};
}

inline Operation hmiReadDI() {
    return {"HMIReadDI", [](H h, uint8_t crc, int32_t* r) -> std::string {
                uint8_t bits = kByte;
                HMIReadDI(h, 1, &bits, crc, r);
                return Shown().byte("bits", bits);
            }};
}

inline Operation hmiChangeAddrBaud(uint8_t newAddr, int32_t baud, uint8_t newChecksum) {
    return command("HMIChangeAddrBaud", [=](H h, uint8_t crc, int32_t* r) {
        HMIChangeAddrBaud(h, 1, newAddr, baud, newChecksum, crc, r);
    });
}

inline Operation hmiReadSynchroniseSample() {
    return {"HMIReadSynchroniseSample", [](H h, uint8_t crc, int32_t* r) -> std::string {
                uint8_t bits = kByte, isNew = kByte;
                HMIReadSynchroniseSample(h, 1, &bits, &isNew, crc, r);
                return Shown().byte("new", isNew).byte("bits", bits);
            }};
}

inline Operation hmiReadConfig() {
    return {
        "HMIReadConfig", [](H h, uint8_t crc, int32_t* r) -> std::string {
            uint8_t addr = kByte, checksum = kByte;
            int32_t baud = kInt;
            HMIReadConfig(h, 1, &addr, &baud, &checksum, crc, r);
            return Shown().byte("addr", addr).num("baud", baud, kInt).byte("checksum", checksum);
        }};
}

// ---- Analog input modules ----------------------------------------------

inline Operation tadcReadAnalog(uint8_t first, uint8_t last) {
    return {"TADCReadAnalog", [=](H h, uint8_t crc, int32_t* r) -> std::string {
                // Seventeen slots are preset to kValue, and the list stops at the first untouched
                // slot. This call addresses module 2, unlike the others, which use 1.
                int16_t values[17];
                for (auto& v : values)
                    v = kValue;
                uint8_t count = kByte;
                TADCReadAnalog(h, 2, values, first, last, &count, crc, r);
                std::string list;
                for (int16_t v : values) {
                    if (v == kValue) break;
                    list += (list.empty() ? "" : ",") + std::to_string(v);
                }
                return Shown().byte("count", count).text("values", list);
            }};
}

inline Operation adcSetIntellect(uint8_t setpoint, uint8_t channel, int16_t threshold, uint8_t mode,
                                 uint8_t port, uint8_t bit, uint8_t action) {
    return command("ADCSetIntellect", [=](H h, uint8_t c, int32_t* r) {
        ADCSetIntellect(h, 1, setpoint, channel, threshold, mode, port, bit, action, c, r);
    });
}
inline Operation adcEnableIntellect(uint8_t on, uint8_t second) {
    return command("ADCEnableIntellect",
                   [=](H h, uint8_t c, int32_t* r) { ADCEnableIntellect(h, 1, on, second, c, r); });
}
inline Operation adcClearAllIntellect() {
    return command("ADCClearAllIntellect",
                   [](H h, uint8_t c, int32_t* r) { ADCClearAllIntellect(h, 1, c, r); });
}
inline Operation adcIntellectUstavkaEnable(uint8_t setpoint, uint8_t enable) {
    return command("ADCIntellectUstavkaEnable", [=](H h, uint8_t c, int32_t* r) {
        ADCIntellectUstavkaEnable(h, 1, setpoint, enable, c, r);
    });
}
inline Operation adcChangeAddrBaud(uint8_t newAddr, int32_t baud, uint8_t newChecksum) {
    return command("ADCChangeAddrBaud", [=](H h, uint8_t c, int32_t* r) {
        ADCChangeAddrBaud(h, 1, newAddr, baud, newChecksum, c, r);
    });
}

inline Operation adcGetIntellect(uint8_t setpointIn) {
    return {"ADCGetIntellect",
            [=](H h, uint8_t crc, int32_t* r) -> std::string {
                // setpoint is both input and output: it is preset to the argument and reported
                // only if the call changes it. The operation is Unscreened, so a "?" reply is not
                // refused.
                uint8_t setpoint = setpointIn, channel = kByte, mode = kByte, port = kByte,
                        bit = kByte, action = kByte, enabled = kByte, shortReply = kByte;
                int16_t threshold = kValue;
                ADCGetIntellect(h, 1, &setpoint, &channel, &threshold, &mode, &port, &bit, &action,
                                &enabled, &shortReply, crc, r);
                return Shown()
                    .num("setpoint", setpoint, setpointIn)
                    .byte("short", shortReply)
                    .byte("channel", channel)
                    .num("threshold", threshold, kValue)
                    .byte("mode", mode)
                    .byte("port", port)
                    .byte("bit", bit)
                    .byte("action", action)
                    .byte("enabled", enabled);
            },
            Operation::Unscreened};
}

// ---- Discrete I/O modules ------------------------------------------------

inline Operation dioSetDO(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    // The caller's array is shown whole: its byte 3 is masked even on failure.
    return {"DIOSetDO",
            [=](H h, uint8_t crc, int32_t* r) -> std::string {
                // All four bytes are always shown, so the result lists "out" even when nothing
                // changed. On failure the only difference the table expects is byte 3 masked to
                // its low three bits, for example 0xFF becoming 07.
                uint8_t out[4] = {b0, b1, b2, b3};
                DIOSetDO(h, 1, out, crc, r);
                return Shown().hexBytes("out", out, 4);
            },
            Operation::Screened,
            Shown().hexBytes("out", std::array<uint8_t, 4>{b0, b1, b2, uint8_t(b3 & 7)}.data(), 4)};
}

inline Operation dioRead(const char* name, void (*op)(H, uint8_t, uint8_t*, uint8_t, int32_t*),
                         Operation::Reply reply) {
    return {name,
            [=](H h, uint8_t crc, int32_t* r) -> std::string {
                // The bytes are reported, all four of them, only if at least one changed. A call
                // that writes nothing gives an empty list.
                uint8_t bytes[4] = {kByte, kByte, kByte, kByte};
                op(h, 1, bytes, crc, r);
                const bool written =
                    std::any_of(bytes, bytes + 4, [](uint8_t b) { return b != kByte; });
                return written ? Shown().hexBytes("bytes", bytes, 4) : Shown();
            },
            reply};
}
inline Operation dioReadDI() {
    return dioRead("DIOReadDI", DIOReadDI, Operation::Screened);
}
// The reply category is the only difference from dioReadDI: this one reads the reply but does not
// refuse on "?".
inline Operation dioRetDIDOCfg() {
    return dioRead("DIORetDIDOCfg", DIORetDIDOCfg, Operation::Unscreened);
}

} // namespace dcontest
