// SPDX-License-Identifier: GPL-3.0-or-later
// A module that answers every request late, on a line that takes its time,
// at the default time-out of 100 ms: every operation reports its own answer
// or a failure, never the answer to another request. The identity reads of
// a DCON module all answer "!AA" and a text, and two reads of the panel's
// inputs in a row have the same form in either protocol, so only the line's
// timing can keep a late answer from passing for the next request's.
//
// What each read should give is learnt first from the same module answering
// promptly; the inputs change before every read, so a late answer shows as
// the value set before the one just read.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "simulated_bus_session.h"

using namespace systemtest;

namespace {

constexpr int kDcon = 1, kModbus = 2;
constexpr int32_t kBaud = 9600;
// Within the window, then one, two and three windows late.
constexpr int kLatenessMs[] = {20, 60, 120, 200, 300};
constexpr int kRounds = 2;

struct Case {
    const char* protocolName;
    int protocol;
    const char* spec; // the panel, before its turnaround
    uint8_t address;
};

const Case kCases[] = {
    {"DCON", kDcon, "hmi@1:9600", 1},
    {"MODBUS", kModbus, "hmi@7:9600,modbus", 7},
};

struct Read {
    const char* what;
    // Returns the result and, on success, what was decoded.
    std::function<int32_t(modproto_handle, uint8_t address, std::string& decoded)> call;
};

std::string text(const char* buffer) {
    return std::string(buffer, strnlen(buffer, MODPROTO_TEXT_MAX));
}

int32_t readText(void (*op)(modproto_handle, uint8_t, char*, uint8_t, int32_t*), modproto_handle h,
                 uint8_t address, std::string& decoded) {
    char buffer[MODPROTO_TEXT_MAX] = {};
    const int32_t result = run([&](int32_t* r) { op(h, address, buffer, 0, r); });
    decoded = text(buffer);
    return result;
}

std::vector<Read> identityReads(int protocol) {
    std::vector<Read> reads = {
        {"name",
         [](auto h, uint8_t a, std::string& d) { return readText(ReadModuleName, h, a, d); }},
        {"serial number",
         [](auto h, uint8_t a, std::string& d) { return readText(ReadModuleSerialNum, h, a, d); }},
    };
    if (protocol == kDcon)
        reads.push_back({"firmware", [](auto h, uint8_t a, std::string& d) {
                             return readText(ReadModuleFirmVer, h, a, d);
                         }});
    return reads;
}

TEST(LateModule, EveryOperationGetsItsOwnAnswerOrFails) {
    for (const Case& c : kCases) {
        const std::vector<Read> reads = identityReads(c.protocol);
        std::vector<std::string> expected(reads.size());
        {
            SimulatedBusSession prompt(c.protocol, {c.spec}, kBaud);
            for (std::size_t i = 0; i < reads.size(); ++i)
                ASSERT_EQ(reads[i].call(prompt.handle, c.address, expected[i]), MODPROTO_OK)
                    << c.protocolName << ": the prompt module's " << reads[i].what;
        }
        for (int lateMs : kLatenessMs) {
            const std::string late = std::string(c.spec) + ",turnaround=" + std::to_string(lateMs);
            modsim::BusOptions options;
            options.wireTime = true;
            SimulatedBusSession s(c.protocol, {late.c_str()}, kBaud, Reach::Device, options);
            const std::string where =
                std::string(c.protocolName) + ", " + std::to_string(lateMs) + " ms late";

            int answered = 0;
            uint8_t level = 0x11;
            for (int round = 0; round < kRounds; ++round) {
                for (std::size_t i = 0; i < reads.size(); ++i) {
                    std::string decoded;
                    if (reads[i].call(s.handle, c.address, decoded) != MODPROTO_OK) continue;
                    ++answered;
                    EXPECT_EQ(decoded, expected[i]) << where << ": " << reads[i].what;
                }
                // Two in a row: the same request, the same answer's form.
                for (int again = 0; again < 2; ++again) {
                    level = static_cast<uint8_t>(level + 0x22);
                    s.bus.setInputs(s.ids[0], level);
                    uint8_t bits = 0;
                    if (run([&](int32_t* r) { HMIReadDI(s.handle, c.address, &bits, 0, r); }) !=
                        MODPROTO_OK)
                        continue;
                    ++answered;
                    EXPECT_EQ(bits, level) << where << ": inputs";
                }
            }
            // A module within its window answers every read.
            if (lateMs < SimulatedBusSession::kTimeoutMs) {
                EXPECT_EQ(answered, kRounds * static_cast<int>(reads.size() + 2)) << where;
            }
        }
    }
}

} // namespace
