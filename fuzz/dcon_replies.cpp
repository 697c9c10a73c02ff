// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: arbitrary replies to every DCON operation that reads one,
// through a scripted line. The oracle reads each delivered reply on its own
// terms (checksum, then a regular expression of the reply's form) and holds
// the operation to it: the result it must report, how many requests it may
// send, outputs untouched on failure (but those the header lets it write),
// and no byte written past an output.
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "dcon/tascii.h"
#include "guarded_outputs.h"
#include "modproto.h"
#include "oracle.h"
#include "scripted_line.h"

namespace {

using fuzzing::Bytes;
using fuzzing::GuardedOutputs;
using fuzzing::ScriptedLine;

// Reply forms as regular expressions; "@@" stands for the address digits.
const char* const kText = "!@@[^\r]*\r";
// Either "!" or ">" may lead, but the address digits must be the module's own.
const char* const kAcknowledged = "[!>]@@[^\r]*\r";
// There are no "@@" here, so any two hex digits pass as the address, followed by two free
// characters and four hex digits.
const char* const kConfig = "![0-9A-F]{2}[^\r]{2}[0-9A-F]{4}[^\r]*\r";
const char* const kStatus = "!@@[0-9A-F]{2}[^\r]*\r";
const char* const kWatchdog = "!@@[01][0-9A-F]{2}[^\r]*\r";
// This form carries no address: "!" or ">" and two hex digits, e.g. ">3F\r".
const char* const kInputs = "[!>][0-9A-F]{2}[^\r]*\r";
const char* const kSample = "![01][0-9A-F]{2}[^\r]*\r";
const char* const kLines = "[!>][0-9A-F]{8}[^\r]*\r";
const char* const kLineConfig = "!@@[0-9A-F]{8}[^\r]*\r";
// The "?" is escaped because it would otherwise quantify the empty start of the pattern.
const char* const kRefusal = "\\?@@[^\r]*\r";
// An address/baud change is confirmed with "!" and the new address.
const char* const kConfirmed = "!@@[^\r]*\r";
const char* const kBareAccept = ">[^\r]*\r";
// This matches any run of signed four-digit values, then up to four other characters, e.g.
// ">+0012-0100\r" or a bare ">\r".
const char* const kAnalog = ">(?:[+-][0-9]{4})*[^\r]{0,4}\r";
const char* const kEmptySetpoint = "!@@0\r";
const char* const kSetpoint = "!@@[0-9A-F][+-][0-9]{4}[0-9A-F][AB][0-9A-F][01][01][^\r]*\r";
// Group 1 is the key count as one hex digit and group 2 is everything after it; readKeys checks
// group 2 against the count.
const char* const kKeys = "!@@([0-9A-F])([^\r]*)\r";

// `>>` binds tighter than `&`, so this takes the high and low nibble of the low byte: 0x3A gives
// "3A", and bits above 0xFF are ignored.
std::string hexByte(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[value >> 4 & 15], digits[value & 15]};
}

// Compiled patterns are cached per form pointer and address, so each form is built at most once
// per address. A std::map keeps the returned references valid as later entries are added. Only the
// first "@@" is replaced.
const std::regex& formFor(const char* form, uint8_t address) {
    static std::map<std::pair<const char*, uint8_t>, std::regex> cache;
    auto found = cache.find({form, address});
    if (found != cache.end()) return found->second;
    std::string pattern = form;
    if (auto at = pattern.find("@@"); at != std::string::npos)
        pattern.replace(at, 2, hexByte(address));
    return cache.emplace(std::make_pair(form, address), std::regex(pattern)).first->second;
}

// One operation call: its line, its outputs, its parameters.
struct Call {
    // This is the operation's name as handed to settle and expect for their reports.
    const char* name;
    ScriptedLine& line;
    // These fields are filled in LLVMFuzzerTestOneInput: crc is bit 0 of the flags byte, p3 the
    // rest of that byte.
    uint8_t addr, crc, p2, p3;
    GuardedOutputs out;
    // It starts at -100, a value none of the expected results take, so an operation that never
    // writes its result cannot pass.
    int32_t result = -100;

    // The reply of exchange `i` as the module meant it, its checksum checked
    // and removed; empty with `failure` set to 17 or 19 when there is none.
    std::optional<Bytes> reply(std::size_t i, int& failure) const {
        failure = 0;
        // The scripted line recorded fewer exchanges than asked for, so -999 matches no result an
        // operation reports.
        if (i >= line.exchanges().size()) {
            failure = -999; // the operation stopped before this exchange
            return std::nullopt;
        }
        const Bytes& d = line.exchanges()[i].delivered;
        if (d.empty()) {
            failure = MODPROTO_NO_REPLY;
            return std::nullopt;
        }
        // Without checksums the delivered bytes are the reply as they stand.
        if (!crc) return d;
        // The sum covers every byte ahead of the last three (two checksum digits and the closing
        // character). The loop test k + 3 < size avoids the underflow that size - 3 would cause on
        // a short reply.
        unsigned sum = 0;
        for (std::size_t k = 0; k + 3 < d.size(); ++k)
            sum += static_cast<unsigned char>(d[k]);
        // The size test comes first so substr is never asked to start before the reply. Example:
        // "!01" sums to 0x21+0x30+0x31 = 0x82, so "!0182\r" passes.
        if (d.size() < 3 || d.substr(d.size() - 3, 2) != hexByte(sum & 0xFF)) {
            failure = MODPROTO_BAD_CHECKSUM;
            return std::nullopt;
        }
        // The two checksum digits are cut out and the closing character is kept, so "!0182\r"
        // becomes "!01\r" and matches the same forms as an unchecked reply.
        return d.substr(0, d.size() - 3) + d.back();
    }
    // True when exchange `i` delivered a sound reply of `form`.
    bool has(std::size_t i, const char* form, uint8_t address) const {
        int failure = 0;
        auto r = reply(i, failure);
        // A missing reply or a bad checksum counts as not having the form.
        return r && std::regex_match(*r, formFor(form, address));
    }
    // The result exchange `i` earns against `form`: 0, 17, 19 or 21.
    int judge(std::size_t i, const char* form, uint8_t address) const {
        int failure = 0;
        auto r = reply(i, failure);
        if (!r) return failure;
        // A sound reply of the wrong form is the module's error; transport failures pass through
        // unchanged.
        return std::regex_match(*r, formFor(form, address)) ? 0 : MODPROTO_MODULE_ERROR;
    }
    int judge(std::size_t i, const char* form) const { return judge(i, form, addr); }

    // `writableOnFailure` is a bit mask over the outputs in the order they were taken from `out`
    // (bit 0 first); `success` replaces MODPROTO_OK for operations that report another code when
    // all goes well.
    void settle(int expected, std::size_t requests, unsigned writableOnFailure = 0,
                int success = MODPROTO_OK) const {
        fuzzing::settle(name, line, out, result, expected, requests, writableOnFailure, success);
    }
};

// A single instance serves every input; LLVMFuzzerTestOneInput reinitialises it and lends it the
// line each time.
modproto::TASCII& protocol() {
    static modproto::TASCII dcon;
    return dcon;
}

constexpr intptr_t h = ScriptedLine::kHandle;

// The text output is sized to MODPROTO_TEXT_MAX, so a longer write lands past the guarded output.
// One request is expected, judged against kText.
void text(Call& c, void (modproto::TASCII::*op)(intptr_t, uint8_t, char*, uint8_t, int32_t*)) {
    (protocol().*op)(h, c.addr, c.out.output<char>(MODPROTO_TEXT_MAX), c.crc, &c.result);
    c.settle(c.judge(0, kText), 1);
}

// An operation without outputs answered by `form` (at `address`).
template <typename Op>
void command(Call& c, Op op, const char* form = kAcknowledged, int success = MODPROTO_OK) {
    // The operation runs first, so settle sees the line's exchanges and the result it wrote.
    op(c);
    c.settle(c.judge(0, form), 1, 0, success);
}

void readKeys(Call& c) {
    uint8_t* codes = c.out.output<uint8_t>(MODPROTO_KEYS_MAX);
    uint8_t* count = c.out.output<uint8_t>();
    protocol().HMIReadKbd(h, c.addr, codes, count, c.p2 & 1, c.crc, &c.result);
    // If the reply is sound but not of kKeys form, expected stays MODPROTO_MODULE_ERROR.
    int failure = 0;
    int expected = MODPROTO_MODULE_ERROR;
    if (auto r = c.reply(0, failure)) {
        std::smatch m;
        if (std::regex_match(*r, m, formFor(kKeys, c.addr))) {
            // Group 1 is exactly one hex digit, so n is 0 to 15 and stoul cannot throw.
            const std::size_t n = std::stoul(m[1].str(), nullptr, 16);
            const std::string rest = m[2].str();
            // The reply is accepted only when at least 2n characters follow and the first 2n are
            // upper-case hex digits. Example: "!012" then "0A1F" gives n = 2 and passes; "!0120A"
            // fails.
            expected = rest.size() >= 2 * n && rest.substr(0, 2 * n).find_first_not_of(
                                                   "0123456789ABCDEF") == std::string::npos
                           ? MODPROTO_OK
                           : MODPROTO_MODULE_ERROR;
        }
    } else {
        // A missing reply or a bad checksum is expected as it is.
        expected = failure;
    }
    fuzzing::expect(*count <= MODPROTO_KEYS_MAX, c.name, "count above 15", c.line, c.result);
    c.settle(expected, 1, 1u << 1); // the count is 0 from the start
}

void readAnalog(Call& c) {
    // `first` is 0 to 16 and `last` runs from `first` to 16. Example: p2 = 20 and p3 = 30 give
    // first 3, last 3 + 30 % 14 = 5, and three wanted values.
    const uint8_t first = c.p2 % 17;
    const uint8_t last = static_cast<uint8_t>(first + c.p3 % (17 - first));
    const std::size_t wanted = last - first + 1u;
    int16_t* values = c.out.output<int16_t>(wanted);
    uint8_t* count = c.out.output<uint8_t>();
    protocol().TADCReadAnalog(h, c.addr, values, first, last, count, c.crc, &c.result);
    // Only the single channel 16 is refused outright, with no request sent.
    if (first == last && first == 16) return c.settle(MODPROTO_BAD_ARGUMENT, 0);
    // The count is held to the range only when the operation reports success.
    fuzzing::expect(c.result != 0 || *count <= wanted, c.name, "count above the range", c.line,
                    c.result);
    c.settle(c.judge(0, kAnalog), 1, 1u << 0); // values before a bad one stay
}

void readSetpoint(Call& c) {
    // The setpoint number is both sent and written back, so it is checked against `asked` after
    // the call.
    const uint8_t asked = c.p2 % 16;
    uint8_t setpoint = asked;
    uint8_t* channel = c.out.output<uint8_t>();
    uint8_t* shortReply = c.out.output<uint8_t>();
    int16_t* threshold = c.out.output<int16_t>();
    uint8_t* bytes = c.out.output<uint8_t>(5); // mode, port, bit, action, enabled
    protocol().ADCGetIntellect(h, c.addr, &setpoint, channel, threshold, bytes, bytes + 1,
                               bytes + 2, bytes + 3, bytes + 4, shortReply, c.crc, &c.result);
    // A sound "!@@0\r" is a valid empty setpoint and overrides the full form's verdict.
    int expected = c.judge(0, kSetpoint);
    if (c.has(0, kEmptySetpoint, c.addr)) expected = MODPROTO_OK;
    const bool refusal = c.has(0, kRefusal, c.addr);
    // Only a refusal may overwrite the setpoint number.
    fuzzing::expect(refusal || setpoint == asked, c.name, "setpoint changed on a non-refusal",
                    c.line, c.result);
    if (refusal) {
        // The fourth character's value when it is a hexadecimal digit, else 255.
        int failure = 0;
        // has() already proved the reply sound, so value_or only guards the type.
        const Bytes reply = c.reply(0, failure).value_or(Bytes());
        const char fourth = reply.size() > 3 ? reply[3] : '\r';
        const bool digit = (fourth >= '0' && fourth <= '9') || (fourth >= 'A' && fourth <= 'F');
        // This is computed even for a non-digit, but used only when `digit` holds.
        const int number = fourth <= '9' ? fourth - '0' : fourth - 'A' + 10;
        fuzzing::expect(setpoint == (digit ? number : 255), c.name,
                        "setpoint number of a refusal", c.line, c.result);
    }
    // The channel and the short-reply flag are written before a bad threshold.
    c.settle(expected, 1, 0b11);
}

void readLineConfig(Call& c) {
    uint8_t* cfg = c.out.output<uint8_t>(4);
    protocol().DIORetDIDOCfg(h, c.addr, cfg, c.crc, &c.result);
    // A direct answer with the line configuration ends the operation after one request.
    if (c.has(0, kLineConfig, c.addr)) return c.settle(MODPROTO_OK, 1);
    // Any reply that is neither a refusal nor a bare ">" is judged on the first exchange alone,
    // with no probing.
    if (!c.has(0, kRefusal, c.addr) && !c.has(0, kBareAccept, c.addr)) {
        const int first = c.judge(0, kLineConfig);
        return c.settle(first, 1);
    }
    // Probing: read, all off, read into cfg, restore.
    const int saved = c.judge(1, kLines);
    // If the saved lines cannot be read, probing stops after two requests; cfg may have been
    // touched.
    if (saved != MODPROTO_OK) return c.settle(saved, 2, 1);
    // When the all-off write fails, the read into cfg is skipped but the restore is still sent as
    // exchange 3, so four requests are expected instead of five.
    int probe = c.judge(2, kBareAccept);
    std::size_t next = 3;
    if (probe == MODPROTO_OK) probe = c.judge(next++, kLines);
    const int restore = c.judge(next, kBareAccept);
    // A probe failure outranks the restore's result; the restore decides only when the probe
    // succeeded.
    c.settle(probe != MODPROTO_OK ? probe : restore, next + 1, 1);
}

using Runner = void (*)(Call&);

// Each body becomes a captureless lambda, which converts to the plain function pointer Runner.
#define OPERATION(name, body)                                                                      \
    { name, [](Call & c) body }
struct Operation {
    const char* name;
    Runner run;
};

// These are fixed arguments for SetModuleName and HMISetCharPattern, so only the replies vary.
const uint8_t kPattern[MODPROTO_PATTERN_SIZE] = {1, 0, 1, 0, 1};
const char kName[MODPROTO_NAME_SIZE] = "OPXDISP";

// An entry is chosen by the first parameter byte modulo the table's size.
const Operation kOperations[] = {
    OPERATION("ReadModuleName", { text(c, &modproto::TASCII::ReadModuleName); }),
    OPERATION("ReadModuleFirmVer", { text(c, &modproto::TASCII::ReadModuleFirmVer); }),
    OPERATION("ReadModuleSerialNum", { text(c, &modproto::TASCII::ReadModuleSerialNum); }),
    OPERATION("ReadConfig",
              {
                  uint8_t* a = c.out.output<uint8_t>();
                  char* t = c.out.output<char>(2);
                  int32_t* baud = c.out.output<int32_t>();
                  uint8_t* cs = c.out.output<uint8_t>();
                  protocol().ReadConfig(h, c.addr, a, t, t + 1, baud, cs, c.crc, &c.result);
                  c.settle(c.judge(0, kConfig), 1);
              }),
    OPERATION("HMIReadConfig",
              {
                  uint8_t* a = c.out.output<uint8_t>();
                  int32_t* baud = c.out.output<int32_t>();
                  uint8_t* cs = c.out.output<uint8_t>();
                  protocol().HMIReadConfig(h, c.addr, a, baud, cs, c.crc, &c.result);
                  c.settle(c.judge(0, kConfig), 1);
              }),
    OPERATION("ReadModuleStatus",
              {
                  protocol().ReadModuleStatus(h, c.addr, c.out.output<uint8_t>(), c.crc, &c.result);
                  c.settle(c.judge(0, kStatus), 1);
              }),
    OPERATION("ReadWDTValue",
              {
                  uint8_t* v = c.out.output<uint8_t>();
                  protocol().ReadWDTValue(h, c.addr, v, c.out.output<uint8_t>(), c.crc, &c.result);
                  c.settle(c.judge(0, kWatchdog), 1);
              }),
    OPERATION("HMIReadKbd", { readKeys(c); }),
    OPERATION("HMIReadDI",
              {
                  protocol().HMIReadDI(h, c.addr, c.out.output<uint8_t>(), c.crc, &c.result);
                  c.settle(c.judge(0, kInputs), 1);
              }),
    OPERATION("HMIReadSynchroniseSample",
              {
                  uint8_t* bits = c.out.output<uint8_t>();
                  protocol().HMIReadSynchroniseSample(h, c.addr, bits, c.out.output<uint8_t>(),
                                                      c.crc, &c.result);
                  c.settle(c.judge(0, kSample), 1);
              }),
    OPERATION("TADCReadAnalog", { readAnalog(c); }),
    OPERATION("ADCGetIntellect", { readSetpoint(c); }),
    OPERATION("DIOReadDI",
              {
                  protocol().DIOReadDI(h, c.addr, c.out.output<uint8_t>(4), c.crc, &c.result);
                  c.settle(c.judge(0, kLines), 1);
              }),
    OPERATION("DIORetDIDOCfg", { readLineConfig(c); }),
    OPERATION("HMIChangeAddrBaud",
              {
                  protocol().HMIChangeAddrBaud(h, c.addr, c.p2, 9600, c.p3 & 1, c.crc, &c.result);
                  c.settle(c.judge(0, kConfirmed, c.p2), 1, 0, MODPROTO_RESTART_NEEDED);
              }),
    OPERATION("ADCChangeAddrBaud",
              {
                  protocol().ADCChangeAddrBaud(h, c.addr, c.p2, 115200, c.p3 & 1, c.crc, &c.result);
                  c.settle(c.judge(0, kConfirmed, c.p2), 1);
              }),
    OPERATION("HMISetDO",
              {
                  command(
                      c, [](Call& c) { protocol().HMISetDO(h, c.addr, c.p2, 0, c.crc, &c.result); },
                      kBareAccept); // "!": the outputs stay safe
              }),
    OPERATION("DIOSetDO",
              {
                  command(
                      c,
                      [](Call& c) {
                          // The four lines alternate the two parameter bytes, so both reach the
                          // request.
                          uint8_t lines[4] = {c.p2, c.p3, c.p2, c.p3};
                          protocol().DIOSetDO(h, c.addr, lines, c.crc, &c.result);
                      },
                      kBareAccept);
              }),
    OPERATION("ResetModuleStatus",
              {
                  command(c, [](Call& c) {
                      protocol().ResetModuleStatus(h, c.addr, c.crc, &c.result);
                  });
              }),
    OPERATION("SetWDTValue",
              {
                  command(c, [](Call& c) {
                      protocol().SetWDTValue(h, c.addr, c.p2, c.p3 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("SetSafePupValue",
              {
                  command(c, [](Call& c) {
                      protocol().SetSafePupValue(h, c.addr, c.p2 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("SetModuleName",
              {
                  command(c, [](Call& c) {
                      protocol().SetModuleName(h, c.addr, kName, c.crc, &c.result);
                  });
              }),
    OPERATION("HMIWriteLcd",
              {
                  command(c, [](Call& c) {
                      // The column is reduced modulo 40 and the row modulo 4; the text is fixed.
                      protocol().HMIWriteLcd(h, c.addr, c.p2 % 40, c.p3 % 4, "AB", c.crc,
                                             &c.result);
                  });
              }),
    OPERATION("HMISetCursorPos",
              {
                  command(c, [](Call& c) {
                      protocol().HMISetCursorPos(h, c.addr, c.p2 % 20, c.p3 % 4, c.crc, &c.result);
                  });
              }),
    OPERATION(
        "HMIClearLcd",
        { command(c, [](Call& c) { protocol().HMIClearLcd(h, c.addr, c.crc, &c.result); }); }),
    OPERATION("HMISetActiveCodepage",
              {
                  command(c, [](Call& c) {
                      protocol().HMISetActiveCodepage(h, c.addr, c.p2 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("HMIReplaseOneUkrChar",
              {
                  command(c, [](Call& c) {
                      protocol().HMIReplaseOneUkrChar(h, c.addr, c.p2 % 8, c.p3, c.crc, &c.result);
                  });
              }),
    OPERATION("HMIReplaseAllUkrChar",
              {
                  command(c, [](Call& c) {
                      protocol().HMIReplaseAllUkrChar(h, c.addr, nullptr, c.crc, &c.result);
                  });
              }),
    OPERATION("HMISetCharPattern",
              {
                  command(c, [](Call& c) {
                      protocol().HMISetCharPattern(h, c.addr, c.p2 % 8, c.p3, kPattern, c.crc,
                                                   &c.result);
                  });
              }),
    OPERATION("HMIDisplayMode",
              {
                  command(c, [](Call& c) {
                      // The low four bits of p2 give the four flags in order, bit 0 first.
                      protocol().HMIDisplayMode(h, c.addr, c.p2 & 1, c.p2 >> 1 & 1, c.p2 >> 2 & 1,
                                                c.p2 >> 3 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("HMIBackLight",
              {
                  command(c, [](Call& c) {
                      protocol().HMIBackLight(h, c.addr, c.p2 % 16, c.crc, &c.result);
                  });
              }),
    OPERATION("HMIBackLightMode",
              {
                  command(c, [](Call& c) {
                      protocol().HMIBackLightMode(h, c.addr, c.p2 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("HMIKbdBeep",
              {
                  command(c, [](Call& c) {
                      protocol().HMIKbdBeep(h, c.addr, c.p2 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("HMIBeep",
              {
                  command(c, [](Call& c) {
                      // Both parameter bytes form one 16-bit value, p2 high.
                      protocol().HMIBeep(h, c.addr, c.p2 << 8 | c.p3, c.crc, &c.result);
                  });
              }),
    OPERATION("HMISetKBBufSize",
              {
                  command(c, [](Call& c) {
                      protocol().HMISetKBBufSize(h, c.addr, c.p2 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("HMISetUserLed",
              {
                  command(c, [](Call& c) {
                      protocol().HMISetUserLed(h, c.addr, c.p2 & 1, c.crc, &c.result);
                  });
              }),
    OPERATION("ADCSetIntellect",
              {
                  command(c, [](Call& c) {
                      // Only the setpoint and channel numbers vary; the threshold and the
                      // remaining settings are fixed.
                      protocol().ADCSetIntellect(h, c.addr, c.p2 % 16, c.p3 % 16, -300, 1, 1, 7, 1,
                                                 c.crc, &c.result);
                  });
              }),
    OPERATION("ADCEnableIntellect",
              {
                  command(c, [](Call& c) {
                      protocol().ADCEnableIntellect(h, c.addr, c.p2 & 1, c.p2 & 2, c.crc,
                                                    &c.result);
                  });
              }),
    OPERATION("ADCClearAllIntellect",
              {
                  command(c, [](Call& c) {
                      protocol().ADCClearAllIntellect(h, c.addr, c.crc, &c.result);
                  });
              }),
    OPERATION("ADCIntellectUstavkaEnable",
              {
                  command(c, [](Call& c) {
                      protocol().ADCIntellectUstavkaEnable(h, c.addr, c.p2 % 16, c.p3 & 1, c.crc,
                                                           &c.result);
                  });
              }),
};

} // namespace

// Input: operation, address, flags (bit 0: checksum), two parameter bytes
// (their use is the operation's), then the replies (scripted_line.h).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The line takes the parameter bytes from the front of the input and scripts the replies from
    // the rest.
    ScriptedLine line(data, size);
    constexpr std::size_t kCount = sizeof kOperations / sizeof kOperations[0];
    const Operation& op = kOperations[line.parameter(0) % kCount];
    // The protocol object is static, so it is reinitialised before each input, leaving no state
    // from earlier runs.
    protocol().ProtocolInit();
    protocol().lendLine(&line);
    // For the change-address operations, p2 is the new address whose confirmation is expected.
    Call call{op.name,
              line,
              line.parameter(1),
              static_cast<uint8_t>(line.parameter(2) & 1),
              line.parameter(3),
              static_cast<uint8_t>(line.parameter(2) >> 1),
              {}};
    op.run(call);
    // The line is unlent before it goes out of scope, so the static protocol holds no pointer to
    // it.
    protocol().lendLine(nullptr);
    return 0;
}
