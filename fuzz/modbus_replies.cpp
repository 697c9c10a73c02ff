// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: arbitrary replies to every MODBUS operation that reads one,
// through a scripted line. The oracle judges each delivered frame on its own
// (CRC, slave, function or its exception, byte count, echo, sub-function,
// parameter number) and holds the operation to it: the result it must
// report, how many requests it may send, outputs untouched on failure (but
// those the header lets it write), and no byte written past an output.
#include <cstdint>
#include <cstring>
#include <string>

#include "guarded_outputs.h"
#include "modbus/tmodbus.h"
#include "modproto.h"
#include "oracle.h"
#include "scripted_line.h"

namespace {

using fuzzing::Bytes;
using fuzzing::ScriptedLine;

uint8_t at(const Bytes& b, std::size_t i) {
    return static_cast<uint8_t>(b[i]);
}

uint16_t crc16(const Bytes& bytes) {
    uint16_t crc = 0xFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 1 ? crc >> 1 ^ 0xA001 : crc >> 1);
    }
    return crc;
}

// The result one exchange earns: 17, 19, 21, 40 + exception code, or 0.
int judge(const fuzzing::Exchange& x) {
    const Bytes q = x.request.substr(0, x.request.size() - 2);
    const Bytes& r = x.delivered;
    if (r.empty()) return MODPROTO_NO_REPLY;
    if (r.size() < 3 || crc16(r) != 0) return MODPROTO_BAD_CHECKSUM;
    const Bytes p = r.substr(0, r.size() - 2);
    if (p.size() < 2 || p[0] != q[0]) return MODPROTO_MODULE_ERROR;
    const uint8_t function = at(q, 1);
    if (at(p, 1) == (function | 0x80))
        return p.size() == 3 ? MODPROTO_MODBUS_EXCEPTION + at(p, 2) : MODPROTO_MODULE_ERROR;
    if (at(p, 1) != function) return MODPROTO_MODULE_ERROR;
    bool sound = false;
    switch (function) {
    case 0x01:
    case 0x02:
    case 0x04: { // as many data bytes as the request's quantity asks for
        const unsigned quantity = at(q, 4) << 8 | at(q, 5);
        const unsigned asked = function == 0x04 ? 2 * quantity : (quantity + 7) / 8;
        sound = p.size() >= 3 && at(p, 2) + 3u == p.size() && at(p, 2) == asked;
        break;
    }
    case 0x11: // byte count, then exactly that many bytes
        sound = p.size() >= 3 && at(p, 2) + 3u == p.size();
        break;
    case 0x07:
        sound = p.size() == 3;
        break;
    case 0x05:
    case 0x06:
    case 0x0F:
    case 0x10: // the written address and value or quantity come back
        sound = p == q.substr(0, 6);
        break;
    case 0x08: // the sub-function comes back with a data word
        sound = p.size() == 6 && p.substr(0, 4) == q.substr(0, 4);
        break;
    case 0x0D:
        if (at(q, 2) == 0xFF) // a read: FF, the number, the value
            sound = p.size() == 6 && p.substr(0, 4) == q.substr(0, 4);
        else if (at(q, 3) == 0xCD) // a name write: its first bytes, or the first four
            sound = p == q.substr(0, 4) || p == q.substr(0, 6);
        else
            sound = p == q.substr(0, 6);
        break;
    default:
        break;
    }
    return sound ? MODPROTO_OK : MODPROTO_MODULE_ERROR;
}

// The first sound answer the line carried in exchange `x`, as the start of
// what it heard (bytes may follow it); empty when none. A read must end
// there: what follows belongs to no reply.
Bytes firstSoundAnswer(const fuzzing::Exchange& x) {
    uint16_t crc = 0xFFFF;
    for (std::size_t length = 1; length <= x.heard.size(); ++length) {
        crc ^= static_cast<uint8_t>(x.heard[length - 1]);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 1 ? crc >> 1 ^ 0xA001 : crc >> 1);
        if (crc != 0 || length < 4) continue;
        fuzzing::Exchange prefix{x.request, x.heard.substr(0, length), {}};
        if (judge(prefix) == MODPROTO_OK) return prefix.delivered;
    }
    return {};
}

struct Call {
    const char* name;
    ScriptedLine& line;
    uint8_t addr, p2, p3;
    fuzzing::GuardedOutputs out;
    int32_t result = -100;

    int judgeAt(std::size_t i) const {
        return i < line.exchanges().size() ? judge(line.exchanges()[i]) : -999;
    }
    // Exchanges `first`.. in turn until one fails: that one's result, or 0,
    // and how many requests that took.
    std::pair<int, std::size_t> sequence(std::size_t first, std::size_t count) const {
        for (std::size_t i = first; i < first + count; ++i)
            if (const int e = judgeAt(i); e != MODPROTO_OK) return {e, i + 1};
        return {MODPROTO_OK, first + count};
    }
    void settle(std::pair<int, std::size_t> expected, unsigned writableOnFailure = 0,
                int success = MODPROTO_OK) const {
        for (const fuzzing::Exchange& x : line.exchanges()) {
            const Bytes sound = firstSoundAnswer(x);
            fuzzing::expect(sound.empty() || x.delivered == sound, name,
                            "a sound answer was not taken where it ends", line, result);
        }
        fuzzing::settle(name, line, out, result, expected.first, expected.second, writableOnFailure,
                        success);
    }
};

modproto::TMODBUS& protocol() {
    static modproto::TMODBUS modbus;
    return modbus;
}

constexpr intptr_t h = ScriptedLine::kHandle;

// One transaction, no outputs.
template <typename Op> void single(Call& c, Op op, int success = MODPROTO_OK) {
    op(c);
    c.settle(c.sequence(0, 1), 0, success);
}

// The display size is asked first and its failure ignored; the write decides.
template <typename Op> void afterDisplaySize(Call& c, Op op) {
    op(c);
    c.settle(c.sequence(1, 1));
}

#define OPERATION(name, body)                                                                      \
    { name, [](Call & c) body }
struct Operation {
    const char* name;
    void (*run)(Call&);
};

const uint8_t kPattern[MODPROTO_PATTERN_SIZE] = {1, 0, 1, 0, 1};
const char kName[MODPROTO_NAME_SIZE] = "OPXDISP";

const Operation kOperations[] = {
    OPERATION("ReadModuleName",
              {
                  protocol().ReadModuleName(h, c.addr, c.out.output<char>(MODPROTO_TEXT_MAX), 0,
                                            &c.result);
                  c.settle(c.sequence(0, 1));
              }),
    OPERATION("ReadModuleSerialNum",
              {
                  protocol().ReadModuleSerialNum(h, c.addr, c.out.output<char>(MODPROTO_TEXT_MAX),
                                                 0, &c.result);
                  c.settle(c.sequence(0, 1));
              }),
    OPERATION("ReadConfig",
              {
                  char* types = c.out.output<char>(2);
                  uint8_t* a = c.out.output<uint8_t>();
                  int32_t* baud = c.out.output<int32_t>();
                  uint8_t* cs = c.out.output<uint8_t>();
                  protocol().ReadConfig(h, c.addr, a, types, types + 1, baud, cs, 0, &c.result);
                  c.settle(c.sequence(0, 3), 1); // the type characters of the first
              }),
    OPERATION("HMIReadConfig",
              {
                  uint8_t* a = c.out.output<uint8_t>();
                  int32_t* baud = c.out.output<int32_t>();
                  uint8_t* cs = c.out.output<uint8_t>();
                  protocol().HMIReadConfig(h, c.addr, a, baud, cs, 0, &c.result);
                  c.settle(c.sequence(0, 2));
              }),
    OPERATION("ReadWDTValue",
              {
                  uint8_t* v = c.out.output<uint8_t>();
                  protocol().ReadWDTValue(h, c.addr, v, c.out.output<uint8_t>(), 0, &c.result);
                  c.settle(c.sequence(0, 2));
              }),
    OPERATION("ReadModuleStatus",
              {
                  // Restart communications first; its answer is not examined.
                  protocol().ReadModuleStatus(h, c.addr, c.out.output<uint8_t>(), 0, &c.result);
                  c.settle(c.sequence(1, 1));
              }),
    OPERATION("ResetModuleStatus",
              {
                  protocol().ResetModuleStatus(h, c.addr, 0, &c.result);
                  c.settle(c.sequence(1, 1));
              }),
    OPERATION("HMIReadKbd",
              {
                  uint8_t* codes = c.out.output<uint8_t>(MODPROTO_KEYS_MAX);
                  uint8_t* count = c.out.output<uint8_t>();
                  protocol().HMIReadKbd(h, c.addr, codes, count, c.p2 & 1, 0, &c.result);
                  fuzzing::expect(c.result != 0 || *count <= 8, c.name, "count above 8", c.line,
                                  c.result);
                  c.settle(c.sequence(0, 1));
              }),
    OPERATION("HMIReadDI",
              {
                  protocol().HMIReadDI(h, c.addr, c.out.output<uint8_t>(), 0, &c.result);
                  c.settle(c.sequence(0, 1));
              }),
    OPERATION("MBDiagnosticResult",
              {
                  protocol().MBDiagnosticResult(h, c.addr, c.p2, c.out.output<int32_t>(), 0,
                                                &c.result);
                  // Restart communications and listen-only never fail on their answer.
                  const bool unanswered = c.p2 == 1 || c.p2 == 4;
                  c.settle(unanswered ? std::pair{MODPROTO_OK, std::size_t{1}} : c.sequence(0, 1));
              }),
    OPERATION("HMIChangeAddrBaud",
              {
                  protocol().HMIChangeAddrBaud(h, c.addr, c.p2, 9600, 0, 0, &c.result);
                  c.settle(c.sequence(0, 2), 0, MODPROTO_RESTART_NEEDED);
              }),
    OPERATION("SetWDTValue",
              {
                  protocol().SetWDTValue(h, c.addr, c.p2, c.p3 & 1, 0, &c.result);
                  c.settle(c.sequence(0, 2), 0, MODPROTO_RESTART_NEEDED);
              }),
    OPERATION("SetSafePupValue",
              {
                  protocol().SetSafePupValue(h, c.addr, c.p2 & 1, 0, &c.result);
                  c.settle(c.sequence(0, 2));
              }),
    OPERATION(
        "SetModuleName",
        { single(c, [](Call& c) { protocol().SetModuleName(h, c.addr, kName, 0, &c.result); }); }),
    OPERATION("HMIWriteLcd",
              {
                  afterDisplaySize(c, [](Call& c) {
                      protocol().HMIWriteLcd(h, c.addr, 0, 0, "AB", 0, &c.result);
                  });
              }),
    OPERATION("HMISetCursorPos",
              {
                  afterDisplaySize(c, [](Call& c) {
                      protocol().HMISetCursorPos(h, c.addr, 1, 1, 0, &c.result);
                  });
              }),
    OPERATION("HMIClearLcd",
              { single(c, [](Call& c) { protocol().HMIClearLcd(h, c.addr, 0, &c.result); }); }),
    OPERATION("HMISetActiveCodepage",
              {
                  single(c, [](Call& c) {
                      protocol().HMISetActiveCodepage(h, c.addr, c.p2 & 1, 0, &c.result);
                  });
              }),
    OPERATION("HMISetCharPattern",
              {
                  single(c, [](Call& c) {
                      protocol().HMISetCharPattern(h, c.addr, c.p2 % 8, 0, kPattern, 0, &c.result);
                  });
              }),
    OPERATION("HMIDisplayMode",
              {
                  single(c, [](Call& c) {
                      protocol().HMIDisplayMode(h, c.addr, c.p2 & 1, c.p2 >> 1 & 1, c.p2 >> 2 & 1,
                                                0, 0, &c.result);
                  });
              }),
    OPERATION("HMIBackLight",
              {
                  // Bit 0: smooth mode, where a level other than "on/off" is a second write.
                  int32_t ignored = 0;
                  protocol().HMIBackLightMode(h, c.addr, c.p2 & 1, 0, &ignored);
                  protocol().HMIBackLight(h, c.addr, c.p3 % 16, 0, &c.result);
                  c.settle(c.sequence(0, c.p2 & 1 ? 2 : 1));
              }),
    OPERATION(
        "HMIKbdBeep",
        { single(c, [](Call& c) { protocol().HMIKbdBeep(h, c.addr, c.p2 & 1, 0, &c.result); }); }),
    OPERATION("HMIBeep",
              {
                  single(c, [](Call& c) {
                      protocol().HMIBeep(h, c.addr, c.p2 << 8 | c.p3, 0, &c.result);
                  });
              }),
    OPERATION("HMISetUserLed",
              {
                  single(c, [](Call& c) {
                      protocol().HMISetUserLed(h, c.addr, c.p2 & 1, 0, &c.result);
                  });
              }),
    OPERATION("HMISetDO",
              {
                  single(c, [](Call& c) {
                      protocol().HMISetDO(h, c.addr, c.p2, c.p3 & 1, 0, &c.result);
                  });
              }),
};

Bytes withCrc(const Bytes& body) {
    const uint16_t crc = crc16(body);
    return body + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8);
}

} // namespace

// Input: operation (bit 7: the harness appends each reply's CRC), slave
// address, two parameter bytes (their use is the operation's), then the
// replies (scripted_line.h).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ScriptedLine line(data, size);
    constexpr std::size_t kCount = sizeof kOperations / sizeof kOperations[0];
    const Operation& op = kOperations[(line.parameter(0) & 0x7F) % kCount];
    if (line.parameter(0) & 0x80) line.sealEachReply(withCrc);
    protocol().ProtocolInit();
    protocol().lendLine(&line);
    Call call{op.name, line, line.parameter(1), line.parameter(2), line.parameter(3), {}};
    op.run(call);
    protocol().lendLine(nullptr);
    return 0;
}
