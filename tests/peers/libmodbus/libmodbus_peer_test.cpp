// SPDX-License-Identifier: GPL-3.0-or-later
// The library as MODBUS master against an independent RTU server: libmodbus
// serving a register map on one pseudo-terminal, the library on another, the
// two lines joined by a small bridge (a null-modem cable in software).
#include <gtest/gtest.h>
#include <modbus.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "library_session.h"
#include "modproto.h"

using namespace testsupport;

namespace {

// Copies every byte between the masters of two pseudo-terminals.
class Bridge {
public:
    Bridge(int a, int b) : thread_([this, a, b] { run(a, b); }) {}
    ~Bridge() {
        running_ = false;
        thread_.join();
    }

private:
    void run(int a, int b) {
        while (running_) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(p, 2, 10) <= 0) continue;
            bool moved = false;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & POLLIN)) continue;
                char buf[512];
                const ssize_t n = read(p[i].fd, buf, sizeof buf);
                if (n > 0) {
                    writeAll(i == 0 ? b : a, buf, static_cast<std::size_t>(n));
                    moved = true;
                }
            }
            // A side whose slave is not open yet reports a hang-up: wait for it.
            if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    static void writeAll(int fd, const char* data, std::size_t n) {
        while (n > 0) {
            const ssize_t w = write(fd, data, n);
            if (w > 0) {
                data += w;
                n -= static_cast<std::size_t>(w);
            } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            } else {
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 10);
            }
        }
    }
    std::atomic<bool> running_{true};
    std::thread thread_;
};

// A libmodbus RTU server at address 1 with the panel's map, except that the
// holding registers end at 145 (the buzzer): 146 lies outside.
class RtuServer {
public:
    explicit RtuServer(const std::string& device)
        : ctx_(modbus_new_rtu(device.c_str(), 9600, 'N', 8, 1)),
          map_(modbus_mapping_new_start_address(0, 16, 0, 8, 0, 146, 80, 9)) {
        if (!ctx_ || !map_) throw std::runtime_error("libmodbus set-up failed");
        modbus_set_slave(ctx_, 1);
        if (modbus_connect(ctx_) != 0) throw std::runtime_error(modbus_strerror(errno));
        modbus_set_indication_timeout(ctx_, 0, 20000); // so the loop sees its stop flag
        thread_ = std::thread([this] { serve(); });
    }
    ~RtuServer() {
        running_ = false;
        thread_.join();
        modbus_close(ctx_);
        modbus_free(ctx_);
        modbus_mapping_free(map_);
    }
    // The map, under the lock the server holds while it answers.
    template <typename F> void with(F f) {
        std::lock_guard lock(mutex_);
        f(*map_);
    }

private:
    void serve() {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (running_) {
            const int n = modbus_receive(ctx_, query);
            if (n <= 0) continue;
            std::lock_guard lock(mutex_);
            modbus_reply(ctx_, query, n, map_);
        }
    }
    modbus_t* ctx_;
    modbus_mapping_t* map_;
    std::mutex mutex_;
    std::atomic<bool> running_{true};
    std::thread thread_;
};

class LibmodbusPeer : public ::testing::Test {
protected:
    LibrarySession library{2, 50};
    PtyPeer serverLine;
    Bridge bridge{library.peer().masterFd(), serverLine.masterFd()};
    RtuServer server{serverLine.slavePath()};
    modproto_handle h() { return library.handle(); }
};

TEST_F(LibmodbusPeer, DiscreteOutputsLandInTheCoils) {
    int32_t r = -1;
    HMISetDO(h(), 1, 0x3C, 0, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    HMISetDO(h(), 1, 0x90, 1, 0, &r); // high nibble: 0x09 on outputs 0..3
    EXPECT_EQ(r, MODPROTO_OK);
    HMIClearLcd(h(), 1, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    server.with([](modbus_mapping_t& m) {
        const uint8_t expected[8] = {1, 0, 0, 1, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(m.tab_bits[i], expected[i]) << "coil " << i;
        EXPECT_EQ(m.tab_bits[12], 1) << "clear-display coil written ON";
    });
}

TEST_F(LibmodbusPeer, InputsAndKeysAreReadFromTheServersMap) {
    server.with([](modbus_mapping_t& m) {
        for (int i = 0; i < 8; ++i)
            m.tab_input_bits[i] = (0xA5 >> i) & 1;
        m.tab_input_registers[0] = 2; // register 80: keys waiting
        m.tab_input_registers[1] = 0x23;
        m.tab_input_registers[2] = 0x56;
    });
    uint8_t bits = 0;
    int32_t r = -1;
    HMIReadDI(h(), 1, &bits, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(bits, 0xA5);
    uint8_t codes[15] = {}, count = 0;
    HMIReadKbd(h(), 1, codes, &count, 0, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(codes[0], 9);
    EXPECT_EQ(codes[1], 30);
}

TEST_F(LibmodbusPeer, TextAndToneLandInTheHoldingRegisters) {
    int32_t r = -1;
    // The server's identity reply has no display-size byte: small display.
    HMIWriteLcd(h(), 1, 2, 1, "Hello", 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    HMIBeep(h(), 1, 1000, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    server.with([](modbus_mapping_t& m) {
        const char* text = "Hello";
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(m.tab_registers[18 + i], text[i]) << i;
        EXPECT_EQ(m.tab_registers[17], 0);
        EXPECT_EQ(m.tab_registers[23], 0);
        EXPECT_EQ(m.tab_registers[145], 1000);
    });
}

TEST_F(LibmodbusPeer, AnAddressOutsideTheMapComesBackAsIllegalDataAddress) {
    int32_t r = -1;
    HMIBackLightMode(h(), 1, 1, 0, &r);
    HMIBackLight(h(), 1, 5, 0, &r); // coil 11, then register 146
    EXPECT_EQ(r, MODPROTO_MODBUS_EXCEPTION + 2);
    server.with([](modbus_mapping_t& m) { EXPECT_EQ(m.tab_bits[11], 1); });
}

} // namespace
