// SPDX-License-Identifier: GPL-3.0-or-later
// The echoing RS-485 converter (--local-echo): every byte sent comes back,
// ahead of a module's reply, so the library's line test passes without
// modules.
#include <cstdlib>

#include "sim_fixture.h"

#include <modproto.h>

using namespace simtest;

namespace {

modsim::BusOptions Echoing(bool wireTime = false) {
    modsim::BusOptions options;
    options.echo = true;
    options.wireTime = wireTime;
    return options;
}

// The library's echo test on COM1 mapped to `device`, in `protocol`.
int32_t EchoTest(const std::string& device, int32_t protocol) {
    setenv("MODPROTO_COM1", device.c_str(), 1);
    ProtocolDone();
    ProtocolSwitch(protocol);
    ProtocolInit();
    int32_t result = -1;
    const modproto_handle handle = OpenPort(1, 9600, 8, 0, 1, 50, &result);
    if (result != 0) return 100 + result;
    result = -1;
    Echo(handle, &result);
    int32_t closed = -1;
    ClosePort(handle, &closed);
    return result;
}

} // namespace

TEST(EchoConverter, EveryByteComesBackAheadOfTheReply) {
    modsim::Bus bus(Echoing());
    bus.addModule("hmi@1");
    bus.start();
    RawLine line(bus.devicePath(), 9600);
    EXPECT_EQ(line.ask("$01M\r"), "$01M\r!01OPXDISP\r");
    EXPECT_EQ(line.ask("E"), "E");
    line.setBaud(4800); // the converter echoes at any rate; the module only at its own
    EXPECT_EQ(line.ask("$01M\r"), "$01M\r");
}

namespace {

// Sends `request` and gathers what comes back until `expected` bytes are in
// or the line stays quiet for a while: paced bytes may come far apart on a
// busy machine.
std::string askPaced(RawLine& line, const std::string& request, std::size_t expected) {
    line.send(request);
    std::string answer;
    while (answer.size() < expected) {
        const std::string more = line.receive(300);
        if (more.empty()) break;
        answer += more;
    }
    return answer;
}

} // namespace

// With wire time the echo is paced like the request it repeats, and still
// all of it comes back before the reply; at another rate the converter
// still echoes.
TEST(EchoConverter, WithWireTimeTheEchoStillComesFirstAndWhole) {
    modsim::Bus bus(Echoing(true));
    bus.addModule("hmi@1");
    bus.addModule("hmi@7,modbus");
    bus.start();
    RawLine line(bus.devicePath(), 9600);
    const std::string nameReply = "$01M\r!01OPXDISP\r";
    EXPECT_EQ(askPaced(line, "$01M\r", nameReply.size()), nameReply);
    const std::string readInputs = rtu(bytes({7, 0x02, 0, 0, 0, 8}));
    const std::string answer = askPaced(line, readInputs, readInputs.size() + 6);
    EXPECT_EQ(answer.substr(0, readInputs.size()), readInputs) << hex(answer);
    EXPECT_EQ(answer.size(), readInputs.size() + 6) << hex(answer);
    line.setBaud(4800);
    EXPECT_EQ(askPaced(line, "$01M\r", nameReply.size()), "$01M\r");
}

TEST(EchoConverter, TheLibrarysEchoTestPassesInBothProtocols) {
    modsim::Bus echoing(Echoing());
    echoing.start();
    modsim::Bus plain;
    plain.addModule("hmi@1");
    plain.start();
    for (const int32_t protocol : {1, 2}) {
        EXPECT_EQ(EchoTest(echoing.devicePath(), protocol), 0) << "protocol " << protocol;
        EXPECT_EQ(EchoTest(plain.devicePath(), protocol), 17) << "protocol " << protocol;
    }
}
