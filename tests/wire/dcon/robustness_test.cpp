// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a module sends (a full 349-byte read of anything, a reply cut
// short, a refusal, non-digits, a huge count), no decoding operation writes
// past the caller's buffers. Every buffer is followed by guard items that
// must keep their pattern; the sanitizer build also catches stray accesses.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "dcon_calls.h"
#include "library_session.h"

using namespace dcontest;
using testsupport::LibrarySession;

namespace {

// `size` items the operation may write, then guard items it must not touch.
template <typename T> class Guarded {
public:
    // The vector holds size + 16 items, all set to the pattern, so the area the operation may
    // write also starts at the pattern; the default 0x5A is converted to T, so a Guarded<int16_t>
    // uses 0x005A.
    explicit Guarded(std::size_t size, T pattern = T(0x5A))
        : items_(size + kGuard, pattern), size_(size), pattern_(pattern) {}
    T* data() { return items_.data(); }
    T operator[](std::size_t i) const { return items_[i]; }
    // Only the 16 items from index size_ on are checked, so any write inside the first size items
    // passes; with Guarded<char>(30), items 30 to 45 must still equal the pattern.
    bool intact() const {
        return std::all_of(items_.begin() + static_cast<std::ptrdiff_t>(size_), items_.end(),
                           [this](T v) { return v == pattern_; });
    }

private:
    static constexpr std::size_t kGuard = 16;
    std::vector<T> items_;
    std::size_t size_;
    T pattern_;
};

// The fold stops at the first broken guard, so later buffers are not examined once one has failed.
template <typename... G> bool allIntact(const G&... guarded) {
    return (guarded.intact() && ...);
}

// One decoding operation: a reply it decodes in full, and a call that
// reports whether every guard survived and every count stayed in bounds.
struct Probe {
    std::string name;
    Bytes validReply;
    // It gets the session handle, the checksum flag and where to store the result code, and
    // returns false as soon as any guard or count check fails.
    std::function<bool(H, uint8_t crc, int32_t* result)> call;
};

// gtest calls this when it prints a parameter, so failure messages show the probe's name rather
// than its bytes and callable.
void PrintTo(const Probe& p, std::ostream* os) {
    *os << p.name;
}

// Each text reader gets a 30-character buffer for module 1; only the characters past those 30 are
// checked, not the text that was written.
Probe text(const char* name, void (*op)(H, uint8_t, char*, uint8_t, int32_t*)) {
    return {name, dcon("!01OPXDISP"), [op](H h, uint8_t crc, int32_t* r) {
                Guarded<char> text(30);
                op(h, 1, text.data(), crc, r);
                return text.intact();
            }};
}

Probe analog(uint8_t first, uint8_t last, Bytes reply) {
    // The channel range is inclusive, so 0..16 gives 17 values and 15..16 gives 2; every call here
    // has first <= last, which keeps the unsigned subtraction from wrapping.
    const std::size_t size = last - first + 1u;
    return {"TADCReadAnalog_" + std::to_string(first) + "_" + std::to_string(last), reply,
            [=](H h, uint8_t crc, int32_t* r) {
                Guarded<int16_t> values(size);
                // The count's own pattern is 0xEE, so its first item also starts at 0xEE; the
                // check accepts a count left at 0xEE or one no larger than the value buffer, e.g.
                // at most 8 for channels 2..9, even though that reply carries only five values.
                Guarded<uint8_t> count(1, 0xEE);
                // This probe talks to module address 2, whereas the other probes use address 1.
                TADCReadAnalog(h, 2, values.data(), first, last, count.data(), crc, r);
                return allIntact(values, count) && (count[0] == 0xEE || count[0] <= size);
            }};
}

// Instantiated for code forms 0 and 1, each with the same reply: "!01F" followed by 30 '1' digits.
Probe keys(uint8_t codeForm) {
    return {"HMIReadKbd_form" + std::to_string(codeForm), dcon("!01F" + std::string(30, '1')),
            [=](H h, uint8_t crc, int32_t* r) {
                // The count uses the default pattern 0x5A, which is 90 and larger than 15; so the
                // check below passes only if the operation writes a count of 15 or less on every
                // reply, malformed ones included.
                Guarded<uint8_t> codes(15), count(1);
                HMIReadKbd(h, 1, codes.data(), count.data(), codeForm, crc, r);
                return allIntact(codes, count) && count[0] <= 15;
            }};
}

// Shared by DIOReadDI and DIORetDIDOCfg: each writes into a 4-byte buffer, and a valid reply is
// supplied per probe.
Probe dio(const char* name, void (*op)(H, uint8_t, uint8_t*, uint8_t, int32_t*), Bytes reply) {
    return {name, reply, [op](H h, uint8_t crc, int32_t* r) {
                Guarded<uint8_t> bytes(4);
                op(h, 1, bytes.data(), crc, r);
                return bytes.intact();
            }};
}

// Each entry becomes its own parameterised instance of all three tests below, named after
// Probe::name.
std::vector<Probe> probes() {
    return {
        text("ReadModuleName", ReadModuleName),
        text("ReadModuleFirmVer", ReadModuleFirmVer),
        text("ReadModuleSerialNum", ReadModuleSerialNum),
        {"ReadConfig", dcon("!01HM0640"),
         [](H h, uint8_t crc, int32_t* r) {
             // Each output gets its own guarded single slot, so an overrun of any one of them is
             // caught on its own.
             Guarded<uint8_t> addr(1), checksum(1);
             Guarded<char> t1(1), t2(1);
             Guarded<int32_t> baud(1);
             ReadConfig(h, 1, addr.data(), t1.data(), t2.data(), baud.data(), checksum.data(), crc,
                        r);
             return allIntact(addr, t1, t2, baud, checksum);
         }},
        {"ReadModuleStatus", dcon("!0104"),
         [](H h, uint8_t crc, int32_t* r) {
             Guarded<uint8_t> expired(1);
             ReadModuleStatus(h, 1, expired.data(), crc, r);
             return expired.intact();
         }},
        {"ReadWDTValue", dcon("!01196"),
         [](H h, uint8_t crc, int32_t* r) {
             Guarded<uint8_t> value(1), enabled(1);
             ReadWDTValue(h, 1, value.data(), enabled.data(), crc, r);
             return allIntact(value, enabled);
         }},
        keys(0),
        keys(1),
        {"HMIReadDI", dcon("!A5"),
         [](H h, uint8_t crc, int32_t* r) {
             Guarded<uint8_t> bits(1);
             HMIReadDI(h, 1, bits.data(), crc, r);
             return bits.intact();
         }},
        {"HMIReadSynchroniseSample", dcon("!13C"),
         [](H h, uint8_t crc, int32_t* r) {
             Guarded<uint8_t> bits(1), isNew(1);
             HMIReadSynchroniseSample(h, 1, bits.data(), isNew.data(), crc, r);
             return allIntact(bits, isNew);
         }},
        {"HMIReadConfig", dcon("!05HM0A40"),
         [](H h, uint8_t crc, int32_t* r) {
             Guarded<uint8_t> addr(1), checksum(1);
             Guarded<int32_t> baud(1);
             HMIReadConfig(h, 1, addr.data(), baud.data(), checksum.data(), crc, r);
             return allIntact(addr, baud, checksum);
         }},
        analog(0, 16, dcon(">" + repeated("+1111", 17))),
        analog(0, 0, dcon(">+0100")),
        analog(3, 3, dcon(">-0100")),
        analog(2, 9, dcon(">+0000+0001+0002+0003+0004")),
        analog(15, 16, dcon(">" + repeated("-2222", 17))),
        {"ADCGetIntellect", dcon("!015+03002A311"),
         [](H h, uint8_t crc, int32_t* r) {
             // Unlike the other slots, setpoint uses pattern 3, so its first item and its guards
             // both start at 3.
             Guarded<uint8_t> setpoint(1, 3), channel(1), mode(1), port(1), bit(1), action(1),
                 enabled(1), shortReply(1);
             Guarded<int16_t> threshold(1);
             ADCGetIntellect(h, 1, setpoint.data(), channel.data(), threshold.data(), mode.data(),
                             port.data(), bit.data(), action.data(), enabled.data(),
                             shortReply.data(), crc, r);
             return allIntact(setpoint, channel, threshold, mode, port, bit, action, enabled,
                              shortReply);
         }},
        dio("DIOReadDI", DIOReadDI, dcon("!0123A5FF")),
        dio("DIORetDIDOCfg", DIORetDIDOCfg, dcon("!01FF00F007")),
    };
}

// Replies no module should send, each filling a whole read or cut short.
std::vector<Bytes> malformedReplies() {
    // A fixed seed gives the same noise bytes on every run, so a failure on the noise reply can be
    // reproduced; each 32-bit draw is cut down to a char.
    std::mt19937 random(349);
    Bytes noise(349, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // Most entries are exactly 349 bytes, one full read; after them come one reply longer than a
    // read and several very short ones.
    return {
        Bytes(349, 'F'),
        "!" + Bytes(348, 'F'),
        "!01F" + Bytes(345, '0'),
        "!01F" + Bytes(345, '9'),
        "!01-" + Bytes(345, '1'),
        ">" + Bytes(348, '9'),
        ">" + Bytes(348, '-'),
        "?" + Bytes(348, '7'),
        Bytes(349, '\0'),
        Bytes(349, '\r'),
        noise,
        "!" + Bytes(499, '1'), // more than one read holds
        "?",
        "!",
        ">",
        "\r",
        "!01",
        dcon("!01"),
    };
}

// What a malformed or cut reply may bring: success, silence or an unusable reply.
bool acceptable(int32_t result) {
    // Any other code fails the test, for instance a checksum error reported for a reply fed with
    // the checksum flag off.
    return result == MODPROTO_OK || result == MODPROTO_NO_REPLY || result == MODPROTO_MODULE_ERROR;
}

class DconRobustness : public testing::TestWithParam<Probe> {
protected:
    // Feeds one reply and checks the guards; returns the result code.
    int32_t feed(const Bytes& reply, uint8_t crc) {
        // Short, since a cut reply without its CR waits the window out, yet
        // long enough for the peer's answer on a busy machine.
        LibrarySession s(1, 50);
        s.peer().answerNextRequest(reply);
        // -100 is none of the accepted codes, so an operation that never sets the result fails the
        // acceptable() check.
        int32_t result = -100;
        // EXPECT rather than ASSERT, so the remaining replies in the caller's loop are still fed
        // after an overrun.
        EXPECT_TRUE(GetParam().call(s.handle(), crc, &result))
            << "wrote out of bounds on reply " << testsupport::hex(reply);
        return result;
    }
};

// Every probe is fed every malformed reply with the checksum flag off, each reply in a fresh
// session.
TEST_P(DconRobustness, MalformedRepliesStayInsideTheBuffers) {
    for (const Bytes& reply : malformedReplies()) {
        const int32_t result = feed(reply, 0);
        EXPECT_TRUE(acceptable(result)) << result << " on " << testsupport::hex(reply);
    }
}

// Each body is 347 characters (for example 4 + 342 + 1); withChecksum must add exactly 2, which
// the ASSERT confirms, so the checked reply fills one 349-byte read.
TEST_P(DconRobustness, FullReadsWithAChecksumStayInsideTheBuffers) {
    for (const Bytes& body : {"!" + Bytes(345, '1') + "\r", ">" + Bytes(345, '9') + "\r",
                              "!01F" + Bytes(342, '2') + "\r"}) {
        const Bytes reply = withChecksum(body);
        ASSERT_EQ(reply.size(), 349u);
        const int32_t result = feed(reply, 1);
        EXPECT_TRUE(acceptable(result)) << result;
    }
}

// Every prefix from 1 byte up to the full valid reply is tried, both plain and with a checksum
// added to the cut.
TEST_P(DconRobustness, EveryCutOfAValidReplyStaysInsideTheBuffers) {
    const Bytes& valid = GetParam().validReply;
    for (uint8_t crc : {0, 1}) {
        for (std::size_t n = 1; n <= valid.size(); ++n) {
            const Bytes cut = valid.substr(0, n);
            const int32_t result = feed(crc ? withChecksum(cut) : cut, crc);
            EXPECT_TRUE(acceptable(result)) << result << " on " << testsupport::hex(cut);
        }
        // The uncut reply must decode with MODPROTO_OK, which shows that validReply really reaches
        // the decoding paths the cuts exercise.
        EXPECT_EQ(feed(crc ? withChecksum(valid) : valid, crc), MODPROTO_OK);
    }
}

// Probe names become the test names, so each must be unique and made only of letters, digits and
// underscores, as the analog names built from the channel numbers are.
INSTANTIATE_TEST_SUITE_P(Dcon, DconRobustness, testing::ValuesIn(probes()),
                         [](const testing::TestParamInfo<Probe>& info) { return info.param.name; });

} // namespace
