// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing an earlier exchange left on the line reaches a module operation:
// input is dropped before every request, so neither a late reply nor the
// bytes that followed a whole reply can pass for the next reply.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"

using namespace testsupport;

namespace {

struct Protocol {
    const char* name;
    int number;
    Bytes reply, other;
    // Runs the operation; returns the result and what it decoded.
    std::pair<int32_t, std::string> (*call)(modproto_handle h);
};

std::pair<int32_t, std::string> readName(modproto_handle h) {
    char name[MODPROTO_TEXT_MAX] = {};
    int32_t r = -100;
    ReadModuleName(h, 1, name, 0, &r);
    return {r, std::string(name, strnlen(name, MODPROTO_NAME_SIZE))};
}

std::pair<int32_t, std::string> readInputs(modproto_handle h) {
    uint8_t bits = 0xEE;
    int32_t r = -100;
    HMIReadDI(h, 1, &bits, 0, &r);
    return {r, hex(Bytes(1, static_cast<char>(bits)))};
}

const Protocol kProtocols[] = {
    {"DCON", 1, "!01HMI\r", "!01OTHER\r", readName},
    {"MODBUS", 2, rtu(hexBytes("01 02 01 55")), rtu(hexBytes("01 02 01 AA")), readInputs},
};

TEST(StaleInput, AReplyWaitingBeforeTheRequestIsNotTaken) {
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number);
        s.peer().send(p.other); // a late answer to some earlier request
        EXPECT_EQ(p.call(s.handle()).first, 17) << p.name;

        s.peer().send(p.other);
        s.peer().answerNextRequest(p.reply);
        const auto [result, decoded] = p.call(s.handle());
        EXPECT_EQ(result, 0) << p.name;
        EXPECT_EQ(decoded, p.name == std::string("DCON") ? "HMI" : "55") << p.name;
    }
}

TEST(StaleInput, BytesAfterAWholeReplyDoNotReachTheNextOperation) {
    for (const Protocol& p : kProtocols) {
        LibrarySession s(p.number);
        // The other frame comes after the operation has taken its reply.
        s.peer().answerNextRequest({p.reply, p.other}, std::chrono::milliseconds(20));
        EXPECT_EQ(p.call(s.handle()).first, 0) << p.name;
        s.peer().receive(); // returns once the other frame is on the line
        EXPECT_EQ(p.call(s.handle()).first, 17) << p.name << ": the other frame was taken";
    }
}

} // namespace
