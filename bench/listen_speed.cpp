// SPDX-License-Identifier: GPL-3.0-or-later
// listen_speed: what listening to a line someone else drives costs.
//
//   build/bin/listen_speed [--quick]
//
// 1. Throughput: a long stream of back-to-back frames (MODBUS RTU: the
//    panel's and the public functions with their replies; DCON: requests
//    and replies with and without checksums), handed to the framing core in
//    the bursts a USB adapter makes, then each frame decoded as the bus
//    monitor and modctl decode it. Bytes per second against the 11520 bytes
//    per second a 115200 bit/s line carries (target: >= 100 x).
// 2. CPU: a listener (line, core, decoder, summary; no printing) on one end
//    of a pseudo-terminal while a thread writes the same stream to the
//    other end at exactly the line's pace, saturating it: the listener
//    thread's CPU time over the run's wall time (target: < 5 % of one
//    core). 60 s per protocol (--quick: 10 s).
#include <buslisten/bus_listener.h>
#include <buslisten/listen_summary.h>
#include <buslisten/modbus_crc.h>
#include <tracedecode/trace_decoder.h>

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace buslisten;
using Clock = std::chrono::steady_clock;

constexpr int32_t kBaud = 115200;
constexpr double kLineBytesPerSecond = kBaud / 10.0;

std::string rtu(std::string frame) {
    const uint16_t crc = modbusCrc(frame);
    frame += static_cast<char>(crc & 0xFF);
    frame += static_cast<char>(crc >> 8);
    return frame;
}

std::string dcon(std::string body, bool checksum) {
    if (checksum) {
        unsigned sum = 0;
        for (unsigned char c : body)
            sum += c;
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
        body += digits;
    }
    return body + "\r";
}

// `bytes` of back-to-back exchanges, values varying as a live bus's do.
std::string modbusStream(std::size_t bytes) {
    std::mt19937 random(1);
    std::string stream;
    while (stream.size() < bytes) {
        const char a = static_cast<char>(1 + random() % 20);
        const char v = static_cast<char>(random());
        stream += rtu({a, 0x03, 0, 0, 0, 4});
        stream += rtu({a, 0x03, 8, 0, v, 0, 2, v, 1, 0, 3});
        stream += rtu({a, 0x06, 0, static_cast<char>(0x91), 3, v});
        stream += rtu({a, 0x06, 0, static_cast<char>(0x91), 3, v});
        stream += rtu({a, 0x01, 0, 0, 0, 8});
        stream += rtu({a, 0x01, 1, v});
        stream += rtu({a, 0x10, 0, 0, 0, 2, 4, v, 1, 0, v});
        stream += rtu({a, 0x10, 0, 0, 0, 2});
        stream += rtu({a, 0x04, 0, 0x50, 0, 9});
        stream += rtu({a, 0x04, 18, 0, 0, v, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, v, 0});
        stream += rtu({a, 0x04, 0x10, 0, 0, 1});
        stream += rtu({a, static_cast<char>(0x84), 2});
    }
    return stream;
}

std::string dconStream(std::size_t bytes) {
    std::mt19937 random(1);
    std::string stream;
    char value[32];
    while (stream.size() < bytes) {
        const unsigned a = 1 + random() % 20;
        char address[3];
        std::snprintf(address, sizeof address, "%02X", a);
        std::snprintf(value, sizeof value, ">+%02u.%03u+01.500-00.250+12.000", a,
                      static_cast<unsigned>(random() % 1000));
        const bool checksum = a % 2 == 0;
        stream += dcon(std::string("$") + address + "M", checksum);
        stream += dcon(std::string("!") + address + "QLEX-ADC", checksum);
        stream += dcon(std::string("#") + address, checksum);
        stream += dcon(value, checksum);
        stream += dcon(std::string("@") + address, checksum);
        stream += dcon(">0F00", checksum);
        stream += dcon("~**", false);
    }
    return stream;
}

// Frames handed over so far, decoded and counted as a listener's user does.
struct Consumer {
    tracedecode::TraceDecoder decoder{tracedecode::kEnglishWords};
    ListenSummary summary;
    uint64_t frames = 0;
    uint64_t unframed = 0;
    std::size_t decodedLength = 0; // keeps the decoding from being optimised away

    void take(Heard& heard, bool decode) {
        for (const HeardFrame& frame : heard.frames) {
            ++frames;
            if (frame.role == FrameRole::Unframed) ++unframed;
            if (decode) decodedLength += decoder.decode(traceRecordOf(frame)).text.size();
        }
        summary.add(heard);
        heard.clear();
    }
};

struct Throughput {
    double bytesPerSecond = 0;
    uint64_t frames = 0;
    uint64_t unframed = 0;
};

// The stream through the core in bursts of 1 to 64 bytes stamped at the
// line's pace; best of `rounds`.
Throughput frameAll(const std::string& stream, Protocol protocol, bool decode, int rounds) {
    Throughput best;
    std::mt19937 random(2);
    const int64_t characterUs = 10000000 / kBaud;
    for (int round = 0; round < rounds; ++round) {
        FramingOptions options;
        options.protocol = protocol;
        options.baud = kBaud;
        FrameCore core(options);
        Consumer consumer;
        Heard heard;
        const auto start = Clock::now();
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = std::min<std::size_t>(1 + random() % 64, stream.size() - at);
            core.feed(std::string_view(stream).substr(at, n),
                      static_cast<int64_t>(at + n) * characterUs, heard);
            consumer.take(heard, decode);
            at += n;
        }
        core.finish(heard);
        consumer.take(heard, decode);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double rate = static_cast<double>(stream.size()) / seconds;
        if (rate > best.bytesPerSecond) best = {rate, consumer.frames, consumer.unframed};
    }
    return best;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct CpuUse {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    uint64_t bytes = 0;
    uint64_t frames = 0;
    uint64_t unframed = 0;
};

// A listener on a pseudo-terminal the stream is written into at the line's
// pace, for `seconds`.
CpuUse listenSaturated(const std::string& stream, Protocol protocol, double seconds) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        std::perror("listen_speed: pseudo-terminal");
        std::exit(2);
    }
    LineSettings settings;
    settings.baud = kBaud;
    BusListener listener(ListenLine::open(name, settings), protocol);
    std::atomic<bool> writing{true};
    std::thread line([&] {
        // Every millisecond the bytes the line has carried since the start.
        const auto start = Clock::now();
        std::size_t sent = 0;
        while (writing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            const auto due = static_cast<std::size_t>(elapsed * kLineBytesPerSecond);
            while (sent < due) {
                const std::size_t at = sent % stream.size();
                const std::size_t n = std::min(due - sent, stream.size() - at);
                const ssize_t written = write(master, stream.data() + at, n);
                if (written <= 0) break;
                sent += static_cast<std::size_t>(written);
            }
        }
    });
    Consumer consumer;
    Heard heard;
    const double cpuStart = threadCpuSeconds();
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        pollfd p{listener.fd(), POLLIN, 0};
        if (poll(&p, 1, 50) > 0) listener.readAvailable(heard);
        listener.tick(heard);
        consumer.take(heard, true);
    }
    CpuUse use;
    use.cpuSeconds = threadCpuSeconds() - cpuStart;
    use.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    writing = false;
    line.join();
    listener.finish(heard);
    consumer.take(heard, true);
    use.bytes = listener.bytesHeard();
    use.frames = consumer.frames;
    use.unframed = consumer.unframed;
    close(master);
    return use;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::size_t streamBytes = quick ? 1 << 20 : 8 << 20;
    const int rounds = quick ? 2 : 5;
    const double seconds = quick ? 10 : 60;
    struct Case {
        const char* name;
        Protocol protocol;
        std::string stream;
    } cases[] = {{"MODBUS", Protocol::Modbus, modbusStream(streamBytes)},
                 {"DCON", Protocol::Dcon, dconStream(streamBytes)}};

    std::printf("Throughput: %zu bytes of back-to-back frames in 1..64-byte bursts, best of %d\n"
                "(a 115200 bit/s line carries %.0f bytes/s)\n\n",
                streamBytes, rounds, kLineBytesPerSecond);
    std::printf("%-8s %10s %10s %14s %10s %14s %10s\n", "protocol", "frames", "unframed",
                "framed MB/s", "x line", "+decoded MB/s", "x line");
    for (const Case& c : cases) {
        const Throughput framed = frameAll(c.stream, c.protocol, false, rounds);
        const Throughput decoded = frameAll(c.stream, c.protocol, true, rounds);
        std::printf("%-8s %10llu %10llu %14.2f %10.0f %14.2f %10.0f\n", c.name,
                    static_cast<unsigned long long>(framed.frames),
                    static_cast<unsigned long long>(framed.unframed), framed.bytesPerSecond / 1e6,
                    framed.bytesPerSecond / kLineBytesPerSecond, decoded.bytesPerSecond / 1e6,
                    decoded.bytesPerSecond / kLineBytesPerSecond);
    }

    std::printf("\nCPU: a listener (line, framing, decoding, summary) on a pseudo-terminal fed\n"
                "at exactly 115200 bit/s, %.0f s per protocol\n\n",
                seconds);
    std::printf("%-8s %10s %10s %10s %10s %10s %12s\n", "protocol", "wall s", "bytes", "frames",
                "unframed", "CPU s", "% of a core");
    for (const Case& c : cases) {
        const CpuUse use = listenSaturated(c.stream, c.protocol, seconds);
        std::printf("%-8s %10.1f %10llu %10llu %10llu %10.3f %12.2f\n", c.name, use.wallSeconds,
                    static_cast<unsigned long long>(use.bytes),
                    static_cast<unsigned long long>(use.frames),
                    static_cast<unsigned long long>(use.unframed), use.cpuSeconds,
                    100.0 * use.cpuSeconds / use.wallSeconds);
    }
    return 0;
}
