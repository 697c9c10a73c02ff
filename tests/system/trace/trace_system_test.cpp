// SPDX-License-Identifier: GPL-3.0-or-later
// MODPROTO_TRACE against simulated modules: the records of DCON and MODBUS
// exchanges read back and compared with the bytes that went out and came in,
// silence, a sink that fills up or whose reader goes away, and values that
// name no usable sink. Then the sinks a program sets for itself
// (modproto_ext.h): a callback and a descriptor beside MODPROTO_TRACE.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "modproto_ext.h"
#include "simulated_bus_session.h"

using namespace systemtest;

namespace {

// One trace line, taken apart by the documented format.
struct Record {
    double time = 0;
    std::string port;
    char direction = 0; // '>', '<' or '!'
    std::string protocol;
    int result = -1;
    std::string bytes; // raw
    bool silence = false;
    unsigned long long dropped = 0;
};

std::optional<Record> parse(const std::string& line) {
    std::istringstream in(line);
    Record r;
    std::string direction;
    if (!(in >> r.time >> r.port >> direction) || direction.size() != 1) return std::nullopt;
    r.direction = direction[0];
    if (r.direction == '!') {
        std::string word;
        if (!(in >> word >> r.dropped) || word != "dropped") return std::nullopt;
        return r;
    }
    if (!(in >> r.protocol >> r.result)) return std::nullopt;
    std::string token;
    while (in >> token) {
        if (token == "silence") {
            r.silence = true;
            continue;
        }
        if (token.size() != 2) return std::nullopt;
        r.bytes += static_cast<char>(std::stoi(token, nullptr, 16));
    }
    return r;
}

std::vector<Record> parseAll(const std::string& text) {
    std::vector<Record> records;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto r = parse(line);
        EXPECT_TRUE(r) << "unparsable record: " << line;
        if (r) records.push_back(*r);
    }
    return records;
}

// Everything waiting in a non-blocking pipe.
std::string drain(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// MODPROTO_TRACE for one test; the session opens its port after it is set.
class ScopedTrace {
public:
    explicit ScopedTrace(const std::string& value) { setenv("MODPROTO_TRACE", value.c_str(), 1); }
    ~ScopedTrace() { unsetenv("MODPROTO_TRACE"); }
};

struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
    ~Pipe() {
        closeReader();
        close(fds[1]);
    }
    void closeReader() {
        if (fds[0] >= 0) close(fds[0]);
        fds[0] = -1;
    }
    std::string writer() const { return "fd:" + std::to_string(fds[1]); }
    int fds[2] = {-1, -1};
};

std::string readName(const SimulatedBusSession& s, uint8_t address, uint8_t crc, int32_t* result) {
    char name[MODPROTO_TEXT_MAX + 1] = {};
    ReadModuleName(s.handle, address, name, crc, result);
    return name;
}

// A trace line shows at most this many bytes of a frame (the README's
// "Line trace").
constexpr std::size_t kBytesShown = 1024;

std::string tempPath(const char* stem) {
    return testing::TempDir() + stem + std::to_string(getpid());
}

} // namespace

TEST(LineTrace, DconExchangesAppendedToAFile) {
    const std::string path = tempPath("dcon_trace_");
    { std::ofstream(path) << "kept\n"; }
    ScopedTrace trace(path);
    {
        SimulatedBusSession s(1, {"hmi@1"});
        int32_t r = -1;
        EXPECT_EQ(readName(s, 1, 0, &r), "OPXDISP");
        EXPECT_EQ(r, MODPROTO_OK);
        // A raw frame with the checksum: the record shows it as it left.
        uint8_t frame[8] = {'$', '0', '1', 'M', '\r'};
        PSend(s.handle, frame, 5, 1, &r);
        EXPECT_EQ(r, MODPROTO_OK);
        uint8_t reply[MODPROTO_READ_MAX];
        int32_t length = 0;
        PRead(s.handle, reply, &length, 0, &r);
        ASSERT_EQ(r, MODPROTO_OK); // a module without checksums refuses: "?01" CR
        const auto records = [&] {
            std::string text = fileText(path);
            EXPECT_EQ(text.rfind("kept\n", 0), 0u) << "the file is appended to";
            return parseAll(text.substr(5));
        }();
        ASSERT_EQ(records.size(), 4u);
        const Record& request = records[0];
        EXPECT_EQ(request.port, "COM1");
        EXPECT_EQ(request.direction, '>');
        EXPECT_EQ(request.protocol, "DCON");
        EXPECT_EQ(request.result, 0);
        EXPECT_EQ(request.bytes, "$01M\r");
        EXPECT_EQ(records[1].direction, '<');
        EXPECT_EQ(records[1].result, 0);
        EXPECT_EQ(records[1].bytes, "!01OPXDISP\r");
        EXPECT_EQ(records[2].bytes, std::string(reinterpret_cast<char*>(frame), 7));
        EXPECT_EQ(records[2].bytes, "$01MD2\r");
        EXPECT_EQ(records[3].bytes,
                  std::string(reinterpret_cast<char*>(reply), static_cast<std::size_t>(length)));
        for (std::size_t i = 1; i < records.size(); ++i)
            EXPECT_LE(records[i - 1].time, records[i].time);
    }
    std::remove(path.c_str());
}

TEST(LineTrace, ModbusExchangesIntoAPipe) {
    Pipe pipe;
    ScopedTrace trace(pipe.writer());
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    int32_t r = -1;
    EXPECT_EQ(readName(s, 7, 0, &r), "OPXDISP");
    EXPECT_EQ(r, MODPROTO_OK);
    uint8_t frame[8] = {0x07, 0x11};
    PSend(s.handle, frame, 2, 0, &r);
    ASSERT_EQ(r, MODPROTO_OK);
    uint8_t reply[MODPROTO_READ_MAX];
    int32_t length = 0;
    PRead(s.handle, reply, &length, 0, &r);
    ASSERT_EQ(r, MODPROTO_OK);

    const auto records = parseAll(drain(pipe.fds[0]));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].protocol, "MODBUS");
    EXPECT_EQ(records[0].direction, '>');
    EXPECT_EQ(records[0].bytes, std::string("\x07\x11\xC3\x8C", 4));
    EXPECT_EQ(records[2].bytes, std::string(reinterpret_cast<char*>(frame), 4));
    // The reply as it came, CRC included; PRead hands it on without the CRC.
    const Record& answer = records[3];
    EXPECT_EQ(answer.direction, '<');
    EXPECT_EQ(answer.result, 0);
    ASSERT_EQ(answer.bytes.size(), static_cast<std::size_t>(length) + 2);
    EXPECT_EQ(answer.bytes.substr(0, static_cast<std::size_t>(length)),
              std::string(reinterpret_cast<char*>(reply), static_cast<std::size_t>(length)));
    EXPECT_EQ(records[1].bytes, answer.bytes) << "the operation heard the same reply";
    EXPECT_NE(answer.bytes.find("OPXDISP"), std::string::npos);
}

TEST(LineTrace, SilenceIsARecordOfItsOwn) {
    Pipe pipe;
    ScopedTrace trace(pipe.writer());
    SimulatedBusSession s(1, {"hmi@1"});
    int32_t r = -1;
    readName(s, 9, 0, &r);
    EXPECT_EQ(r, MODPROTO_NO_REPLY);
    const auto records = parseAll(drain(pipe.fds[0]));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].bytes, "$09M\r");
    EXPECT_EQ(records[1].direction, '<');
    EXPECT_TRUE(records[1].silence);
    EXPECT_EQ(records[1].result, MODPROTO_NO_REPLY);
    EXPECT_TRUE(records[1].bytes.empty());
    // The window was listened to in full before the silence was written.
    EXPECT_GE(records[1].time - records[0].time, SimulatedBusSession::kTimeoutMs / 1000.0);
}

// A reader that does not keep up loses records, never exchanges; the loss is
// counted and reported once there is room again.
TEST(LineTrace, AFullPipeDropsAndCountsRecords) {
    Pipe pipe;
    ASSERT_GT(fcntl(pipe.fds[1], F_SETPIPE_SZ, 4096), 0);
    ScopedTrace trace(pipe.writer());
    SimulatedBusSession s(1, {"hmi@1"});
    constexpr int kExchanges = 60; // about 120 records of some 40 bytes: three times the pipe
    for (int i = 0; i < kExchanges; ++i) {
        int32_t r = -1;
        ASSERT_EQ(readName(s, 1, 0, &r), "OPXDISP");
        ASSERT_EQ(r, MODPROTO_OK);
    }
    const auto before = parseAll(drain(pipe.fds[0]));
    ASSERT_LT(before.size(), 2u * kExchanges);
    int32_t r = -1;
    readName(s, 1, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    const auto after = parseAll(drain(pipe.fds[0]));
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].direction, '!');
    EXPECT_EQ(after[0].port, "COM1");
    EXPECT_EQ(before.size() + after[0].dropped, 2u * kExchanges);
    EXPECT_EQ(after[1].bytes, "$01M\r");
    EXPECT_EQ(after[2].bytes, "!01OPXDISP\r");
}

TEST(LineTrace, AReaderThatGoesAwayDoesNotHurtTheHost) {
    Pipe pipe;
    ScopedTrace trace(pipe.writer());
    SimulatedBusSession s(1, {"hmi@1"});
    pipe.closeReader();
    for (int i = 0; i < 2; ++i) { // the first write meets EPIPE, the next finds no sink
        int32_t r = -1;
        EXPECT_EQ(readName(s, 1, 0, &r), "OPXDISP");
        EXPECT_EQ(r, MODPROTO_OK);
    }
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE)); // nor is one left waiting
}

// Values that name no usable sink: the library traces nothing and every
// result stays what it is without a trace.
TEST(LineTrace, ABadSinkChangesNothing) {
    Pipe pipe; // its read end is no place to write to
    const std::string values[] = {"",
                                  "fd:",
                                  "fd:x1",
                                  "fd:-3",
                                  "fd:" + std::to_string(pipe.fds[0]),
                                  "/nonexistent/dir/trace.log",
                                  "fd:99999999999"};
    for (const std::string& value : values) {
        ScopedTrace trace(value);
        SimulatedBusSession s(1, {"hmi@1"});
        int32_t r = -1;
        EXPECT_EQ(readName(s, 1, 0, &r), "OPXDISP") << value;
        EXPECT_EQ(r, MODPROTO_OK) << value;
        readName(s, 9, 0, &r);
        EXPECT_EQ(r, MODPROTO_NO_REPLY) << value;
        uint8_t frame[4] = {'E'};
        PSend(s.handle, frame, 1, 0, &r);
        EXPECT_EQ(r, MODPROTO_OK) << value;
    }
    EXPECT_TRUE(drain(pipe.fds[0]).empty());
}

namespace {

// What a callback was handed: each record's fields and its text, copied.
struct Handed {
    modproto_trace_record fields{};
    std::string bytes;
    std::string text;
};

// The program's callback for one test, collecting what it is handed; stopped
// when the test ends.
class ScopedCallback {
public:
    ScopedCallback() {
        EXPECT_EQ(modproto_set_trace_callback(&ScopedCallback::take, &handed), MODPROTO_EXT_OK);
    }
    ~ScopedCallback() { modproto_set_trace_callback(nullptr, nullptr); }
    std::vector<Handed> handed;

private:
    static void take(const modproto_trace_record* record, void* user) {
        Handed h{*record, std::string(reinterpret_cast<const char*>(record->bytes), record->length),
                 std::string(record->text, record->text_length)};
        EXPECT_EQ(record->text[record->text_length], '\0');
        h.fields.bytes = nullptr; // valid during the call only
        h.fields.text = nullptr;
        static_cast<std::vector<Handed>*>(user)->push_back(std::move(h));
    }
};

std::string texts(const std::vector<Handed>& handed) {
    std::string all;
    for (const Handed& h : handed)
        all += h.text;
    return all;
}

} // namespace

// Every sink gets every record: a program's own callback and descriptor and
// a user's MODPROTO_TRACE file side by side, the same lines in each.
TEST(ProgramTraceSinks, EverySinkGetsTheSameRecords) {
    const std::string path = tempPath("program_sinks_");
    std::remove(path.c_str());
    Pipe pipe;
    ASSERT_EQ(modproto_set_trace_descriptor(pipe.fds[1]), MODPROTO_EXT_OK);
    ScopedCallback callback;
    {
        ScopedTrace trace(path);
        SimulatedBusSession s(1, {"hmi@1"});
        int32_t r = -1;
        EXPECT_EQ(readName(s, 1, 0, &r), "OPXDISP");
        readName(s, 9, 0, &r);
        EXPECT_EQ(r, MODPROTO_NO_REPLY);
    }
    modproto_set_trace_descriptor(-1);

    const std::string fromFile = fileText(path);
    EXPECT_EQ(drain(pipe.fds[0]), fromFile);
    EXPECT_EQ(texts(callback.handed), fromFile);
    const auto records = parseAll(fromFile);
    ASSERT_EQ(records.size(), 4u);
    ASSERT_EQ(callback.handed.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const modproto_trace_record& fields = callback.handed[i].fields;
        EXPECT_EQ(fields.port, 1);
        EXPECT_EQ(fields.protocol, MODPROTO_PROTOCOL_DCON);
        EXPECT_EQ(fields.direction, records[i].direction);
        EXPECT_EQ(fields.result, records[i].result);
        EXPECT_EQ(callback.handed[i].bytes, records[i].bytes);
        EXPECT_NEAR(static_cast<double>(fields.time_us) / 1e6, records[i].time, 1e-6);
    }
    EXPECT_EQ(callback.handed[3].fields.length, 0u) << "silence";
    std::remove(path.c_str());
}

// A sink set while a port is open serves it from the next record on; the
// callback gets every byte of a frame longer than a trace line shows.
TEST(ProgramTraceSinks, ServeAnOpenPortAndHandOverWholeFrames) {
    SimulatedBusSession s(2, {"hmi@7,modbus"});
    int32_t r = -1;
    EXPECT_EQ(readName(s, 7, 0, &r), "OPXDISP"); // before any sink: nowhere
    std::vector<Handed> handed;
    {
        ScopedCallback callback;
        std::vector<uint8_t> frame(kBytesShown + 76 + 2, 0x5A);
        PSend(s.handle, frame.data(), static_cast<int32_t>(frame.size() - 2), 0, &r);
        ASSERT_EQ(r, MODPROTO_OK);
        handed = callback.handed;
    }
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].fields.protocol, MODPROTO_PROTOCOL_MODBUS);
    EXPECT_EQ(handed[0].bytes.size(), kBytesShown + 76 + 2) << "CRC included";
    const std::string tail = " +78\n";
    EXPECT_EQ(handed[0].text.substr(handed[0].text.size() - tail.size()), tail);
    // Stopped: nothing more is handed.
    readName(s, 7, 0, &r);
    EXPECT_EQ(handed.size(), 1u);
}

// A descriptor the library cannot write to is refused and the sink set
// before stays; the caller may close its own descriptor once it is set.
TEST(ProgramTraceSinks, ADescriptorNotOpenForWritingIsRefused) {
    Pipe kept, other;
    ASSERT_EQ(modproto_set_trace_descriptor(kept.fds[1]), MODPROTO_EXT_OK);
    close(kept.fds[1]);
    kept.fds[1] = open("/dev/null", O_WRONLY | O_CLOEXEC); // for Pipe's own close
    const int closed = dup(other.fds[1]);
    close(closed);
    for (int bad : {other.fds[0], closed})
        EXPECT_EQ(modproto_set_trace_descriptor(bad), MODPROTO_EXT_BAD_VALUE) << bad;
    {
        SimulatedBusSession s(1, {"hmi@1"});
        int32_t r = -1;
        EXPECT_EQ(readName(s, 1, 0, &r), "OPXDISP");
    }
    EXPECT_EQ(modproto_set_trace_descriptor(-1), MODPROTO_EXT_OK);
    const auto records = parseAll(drain(kept.fds[0]));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].bytes, "!01OPXDISP\r");
    EXPECT_TRUE(drain(other.fds[0]).empty());
}
