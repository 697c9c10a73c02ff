// SPDX-License-Identifier: GPL-3.0-or-later
// The library allocates nothing per exchange: every operation works in fixed
// local buffers. This binary counts every C++ allocation made while an
// exchange runs (the shared library's operator new resolves to the one here).
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "library_session.h"
#include "modproto_ext.h"
#include "ser2net_server.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

// Paired with the deletes below, which free what this malloc returned.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace testsupport;

namespace {

// Runs `exchange` with the counter on and returns how many allocations it made.
template <typename F> long allocationsDuring(F exchange) {
    allocations = 0;
    counting = true;
    exchange();
    counting = false;
    return allocations;
}

TEST(Allocation, ExchangesAllocateNothing) {
    for (int protocol : {1, 2}) {
        LibrarySession s(protocol, 5);
        s.peer().send("E");
        int32_t r = -1;
        EXPECT_EQ(allocationsDuring([&] { Echo(s.handle(), &r); }), 0) << protocol;
        EXPECT_EQ(r, MODPROTO_OK);
        s.peer().receive(50);

        uint8_t frame[16] = {'$', '0', '1', 'M', '\r'};
        uint8_t reply[MODPROTO_READ_MAX];
        int32_t length = 0;
        s.peer().send("x");
        EXPECT_EQ(allocationsDuring([&] {
                      PSend(s.handle(), frame, 5, 0, &r);
                      PRead(s.handle(), reply, &length, 0, &r);
                  }),
                  0)
            << protocol;
        EXPECT_NE(r, MODPROTO_NO_REPLY) << "the read found the queued byte";
        s.peer().receive(50);
    }
}

// The allocations of one answered DCON name read, checked to have read the
// name; `echo` comes back ahead of the reply.
long readNameAllocations(PtyPeer& peer, modproto_handle h, const Bytes& echo = {}) {
    peer.answerNextRequest(echo + "!01NAME\r");
    char name[MODPROTO_TEXT_MAX] = {};
    int32_t r = -1;
    const long allocations = allocationsDuring([&] { ReadModuleName(h, 1, name, 0, &r); });
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_STREQ(name, "NAME");
    return allocations;
}

// A MODBUS tone write, answered by the panel with the request itself
// (after `echo`, when the line echoes).
const Bytes kToneWrite("\x01\x06\x00\x91\x03\xE8\xD8\x99", 8);

long toneWriteAllocations(LibrarySession& s, const Bytes& echo = {}) {
    s.peer().answerNextRequest(echo + kToneWrite);
    int32_t r = -1;
    const long allocations = allocationsDuring([&] { HMIBeep(s.handle(), 1, 1000, 0, &r); });
    EXPECT_EQ(r, MODPROTO_OK);
    return allocations;
}

TEST(Allocation, ModuleOperationsAllocateNothing) {
    // The reply comes once the request is out; an answered operation ends
    // at its reply, so a roomy window costs nothing.
    {
        LibrarySession s(1, 100);
        EXPECT_EQ(readNameAllocations(s.peer(), s.handle()), 0);
    }
    {
        LibrarySession s(2, 100);
        EXPECT_EQ(toneWriteAllocations(s), 0);
    }
}

// With echo suppression on, the echo is read and compared in fixed buffers
// as well: answered operations and a broadcast, which reads only its echo.
TEST(Allocation, EchoSuppressedOperationsAllocateNothing) {
    ScopedVariable echo("MODPROTO_ECHO1", "1");
    {
        LibrarySession s(1, 100);
        EXPECT_EQ(readNameAllocations(s.peer(), s.handle(), "$01M\r"), 0);
        s.peer().receive(50);
        s.peer().answerNextRequest("~**\r");
        int32_t r = -1;
        EXPECT_EQ(allocationsDuring([&] { HostOK(s.handle(), 0, &r); }), 0);
        EXPECT_EQ(r, MODPROTO_OK);
    }
    {
        LibrarySession s(2, 100);
        EXPECT_EQ(toneWriteAllocations(s, kToneWrite), 0);
    }
}

// ser2net lets a device go a moment after its client has left; the next
// session through its other port needs the same device. The far end of a
// pseudo-terminal nobody holds open reads as hung up.
void waitUntilReleased(const PtyPeer& peer) {
    for (int i = 0; i < 200; ++i) {
        pollfd p{peer.masterFd(), 0, 0};
        if (poll(&p, 1, 0) == 1 && (p.revents & POLLHUP)) return;
        usleep(10000);
    }
}

// Over a network line too, both forms, with ser2net in front of the peer's
// device: telnet escaping and negotiation answers use fixed buffers, the
// raw form hands bytes straight on. MODBUS frames carry 0xFF bytes.
TEST(Allocation, NetworkExchangesAllocateNothing) {
    PtyPeer peer;
    Ser2netServer server(peer.slavePath(), 9600);
    if (!server.running()) GTEST_SKIP() << "ser2net unavailable: " << server.failure();
    for (const std::string& address : {server.rfc2217Address(), server.tcpAddress()}) {
        ScopedComPort com1(1, address);
        ASSERT_EQ(ProtocolSwitch(1), 1);
        ProtocolInit();
        int32_t r = -1;
        modproto_handle h = OpenPort(1, 9600, 8, 0, 1, 150, &r);
        ASSERT_EQ(r, MODPROTO_OK) << address;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(readNameAllocations(peer, h), 0) << address;
        ClosePort(h, &r);
        ProtocolDone();

        ASSERT_EQ(ProtocolSwitch(2), 1);
        ProtocolInit();
        h = OpenPort(1, 9600, 8, 0, 1, 150, &r);
        ASSERT_EQ(r, MODPROTO_OK) << address;
        // All outputs on (an 0xFF in the request), all inputs on (one in the
        // reply).
        peer.answerNextRequest(Bytes("\x01\x0F\x00\x00\x00\x08\x54\x0D", 8));
        EXPECT_EQ(allocationsDuring([&] { HMISetDO(h, 1, 0xFF, 0, 0, &r); }), 0) << address;
        EXPECT_EQ(r, MODPROTO_OK) << address;
        peer.receive(50);
        peer.answerNextRequest(Bytes("\x01\x02\x01\xFF\xE1\xC8", 6));
        uint8_t bits = 0;
        EXPECT_EQ(allocationsDuring([&] { HMIReadDI(h, 1, &bits, 0, &r); }), 0) << address;
        EXPECT_EQ(r, MODPROTO_OK) << address;
        EXPECT_EQ(bits, 0xFF) << address;
        ClosePort(h, &r);
        ProtocolDone();
        peer.receive(50);
        waitUntilReleased(peer);
    }
}

// A traced exchange formats and writes its records in fixed buffers too.
TEST(Allocation, TracedExchangesAllocateNothing) {
    const std::string path = testing::TempDir() + "allocation_trace_" + std::to_string(getpid());
    setenv("MODPROTO_TRACE", path.c_str(), 1);
    {
        LibrarySession s(1, 100);
        EXPECT_EQ(readNameAllocations(s.peer(), s.handle()), 0);
    }
    unsetenv("MODPROTO_TRACE");
    std::FILE* trace = std::fopen(path.c_str(), "r");
    ASSERT_NE(trace, nullptr);
    char line[128] = {};
    EXPECT_NE(std::fgets(line, sizeof line, trace), nullptr);
    EXPECT_NE(std::strstr(line, " > DCON 0 24 30 31 4D 0D"), nullptr) << line;
    std::fclose(trace);
    std::remove(path.c_str());
}

// So do the sinks a program sets for itself: the callback is handed the
// record in the library's buffers, the descriptor written from them.
TEST(Allocation, ProgramTraceSinksAllocateNothing) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(modproto_set_trace_descriptor(ends[1]), MODPROTO_EXT_OK);
    int records = 0;
    modproto_set_trace_callback(
        [](const modproto_trace_record*, void* user) { ++*static_cast<int*>(user); }, &records);
    {
        LibrarySession s(1, 100);
        EXPECT_EQ(readNameAllocations(s.peer(), s.handle()), 0);
    }
    modproto_set_trace_callback(nullptr, nullptr);
    modproto_set_trace_descriptor(-1);
    EXPECT_EQ(records, 2);
    char text[256] = {};
    EXPECT_GT(read(ends[0], text, sizeof text - 1), 0);
    EXPECT_NE(std::strstr(text, " > DCON 0 24 30 31 4D 0D"), nullptr) << text;
    close(ends[0]);
    close(ends[1]);
}

} // namespace
