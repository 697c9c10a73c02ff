// SPDX-License-Identifier: GPL-3.0-or-later
// The listener on a tap of a simulated DCON bus that the library drives:
// every frame the library's trace says went out or came in is heard, in
// order, with its direction, module, command, checksum verdict and pairing,
// nothing lost and nothing invented - at 9600 and 115200 bit/s, with
// frames back to back, the tap handing bytes over at once or in a USB
// adapter's bursts.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "heard_versus_master.h"
#include "listener_thread.h"
#include "scoped_lock_folder.h"
#include "simulated_bus_session.h"

#include <tracedecode/trace_record.h>

using namespace systemtest;
using namespace testsupport;
using buslisten::CheckVerdict;
using buslisten::Heard;
using buslisten::HeardFrame;

namespace {

// The frames the library's trace at `path` records, as the master saw them.
std::vector<MasterFrame> masterFrames(const std::string& path) {
    std::ifstream in(path);
    std::vector<MasterFrame> frames;
    for (std::string line; std::getline(in, line);) {
        const auto record = tracedecode::parseTraceRecord(line);
        EXPECT_TRUE(record) << line;
        if (!record || record->kind == tracedecode::TraceRecord::Kind::Silence) continue;
        const bool request = record->kind == tracedecode::TraceRecord::Kind::Sent;
        frames.push_back({request, record->bytes, request && record->bytes.substr(1, 2) == "**"});
    }
    return frames;
}

std::string readName(modproto_handle h, uint8_t address, uint8_t crc) {
    char name[MODPROTO_TEXT_MAX + 1] = {};
    int32_t result = -1;
    ReadModuleName(h, address, name, crc, &result);
    return result == MODPROTO_OK ? name : "result " + std::to_string(result);
}

// A run of operations, back to back: answered and silent modules, with and
// without checksums, broadcasts, a data reply, texts.
void driveTheBus(modproto_handle h) {
    int32_t r = -1;
    EXPECT_EQ(readName(h, 1, 0), "OPXDISP");
    EXPECT_EQ(readName(h, 2, 1), "QLEX-ADC");
    EXPECT_EQ(readName(h, 9, 0), "result 17"); // nobody at 09
    HostOK(h, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    int16_t values[MODPROTO_ANALOG_MAX] = {};
    uint8_t count = 0;
    TADCReadAnalog(h, 2, values, 0, 7, &count, 1, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    HMIWriteLcd(h, 1, 0, 1, "Listen: 42% ok", 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    SynchroniseSample(h, 0, &r);
    uint8_t bits = 0;
    HMIReadDI(h, 1, &bits, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(readName(h, 3, 0), "QLEX-DIO");
        EXPECT_EQ(readName(h, 2, 1), "QLEX-ADC");
    }
    EXPECT_EQ(readName(h, 2, 0), "result 17"); // no checksum: module 2 does not hear it
    EXPECT_EQ(readName(h, 1, 0), "OPXDISP");
}

} // namespace

TEST(ListenDcon, EveryFrameTheLibraryTracedIsHeard) {
    struct Case {
        int32_t baud;
        bool bursts;
    } cases[] = {{9600, false}, {9600, true}, {115200, false}, {115200, true}};
    for (const Case& c : cases) {
        const std::string context =
            std::to_string(c.baud) + " bit/s" + (c.bursts ? ", in bursts" : ", at once");
        ScopedLockFolder locks;
        const std::string tracePath =
            testing::TempDir() + "listen_dcon_trace_" + std::to_string(getpid());
        std::remove(tracePath.c_str());
        std::vector<MasterFrame> master;
        Heard heard;
        {
            ScopedVariable trace("MODPROTO_TRACE", tracePath);
            modsim::BusOptions options;
            options.wireTime = true;
            options.tap = true;
            options.tapChunks = c.bursts;
            const std::string rate = ":" + std::to_string(c.baud);
            const std::string hmi = "hmi@1" + rate, adc = "adc@2" + rate + ",crc",
                              dio = "dio@3" + rate;
            SimulatedBusSession s(1, {hmi.c_str(), adc.c_str(), dio.c_str()}, c.baud, Reach::Device,
                                  options);
            ListenerThread listener(s.bus.tapPath(), c.baud, std::nullopt);
            driveTheBus(s.handle);
            master = masterFrames(tracePath);
            listener.waitForFrames(master.size(), std::chrono::seconds(5));
            heard = listener.stop();
            EXPECT_EQ(listener.listener().protocol(), buslisten::Protocol::Dcon) << context;
        }
        std::remove(tracePath.c_str());
        ASSERT_GT(master.size(), 30u) << context;
        // Module 2's frames carry checksums; the one request to it without
        // one, once it is known to use them, is heard as wrong.
        std::vector<CheckVerdict> checks;
        bool toModule2 = false;
        for (const MasterFrame& frame : master) {
            if (frame.request) toModule2 = frame.bytes.substr(1, 2) == "02";
            checks.push_back(!toModule2                ? CheckVerdict::Absent
                             : frame.bytes == "$02M\r" ? CheckVerdict::Wrong
                                                       : CheckVerdict::Right);
        }
        expectHeardAsMasterSaw(heard, master, checks, context);
        for (const HeardFrame& frame : heard.frames) {
            if (frame.role != buslisten::FrameRole::Request || frame.broadcast) continue;
            EXPECT_EQ(frame.address, std::stoi(frame.bytes.substr(1, 2), nullptr, 16))
                << context << ": " << frame.bytes;
        }
    }
}
