// SPDX-License-Identifier: GPL-3.0-or-later
// The library's general DCON operations against simulated modules: identity,
// configuration, watchdog and status, safe and power-up values, names,
// checksums, rates and address changes.
#include <cstring>
#include <string>
#include <thread>

#include "simulated_bus_session.h"

using namespace systemtest;

namespace {

// Builds the string from at most the 30 bytes of the buffer, stopping at the first NUL, so a name
// that fills the buffer without a terminator is still read only within it.
std::string text(const char (&buffer)[30]) {
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

} // namespace

TEST(DconGeneral, IdentityOfEveryKind) {
    // Modules are given as kind@address in spec order, and s.state(i) follows that order: state(0)
    // is hmi@1, as the firmware and serial checks below rely on.
    SimulatedBusSession s(1, {"hmi@1", "adc@2", "dio@3", "dac@0", "keys@5"});
    // Address 0 is a real module here (dac@0), so a zero address must be answered like any other.
    const std::pair<uint8_t, const char*> names[] = {
        {1, "OPXDISP"}, {2, "QLEX-ADC"}, {3, "QLEX-DIO"}, {0, "7024"}, {5, "OPXKEYS"}};
    for (const auto& [address, name] : names) {
        // A fresh zeroed buffer for each module keeps the tail of a longer earlier name out of a
        // shorter one.
        char buffer[30] = {};
        EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, address, buffer, 0, r); }),
                  MODPROTO_OK);
        EXPECT_EQ(text(buffer), name);
    }
    char firmware[30] = {}, serial[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleFirmVer(s.handle, 1, firmware, 0, r); }),
              MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleSerialNum(s.handle, 1, serial, 0, r); }),
              MODPROTO_OK);
    // Firmware and serial are compared with what the simulator holds for module 1 rather than with
    // fixed text.
    EXPECT_EQ(text(firmware), s.state(0).firmware);
    EXPECT_EQ(text(serial), s.state(0).serial);
    char nobody[30] = {};
    // No module sits at address 9, so the request goes unanswered instead of failing in some other
    // way.
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 9, nobody, 0, r); }),
              MODPROTO_NO_REPLY);
}

TEST(DconGeneral, ChecksumOnBothSidesOrNeither) {
    // Only module 1 expects checksums; module 2 uses none.
    SimulatedBusSession s(1, {"hmi@1,crc", "adc@2"});
    char name[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 1, name, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(text(name), "OPXDISP");
    // The search's way of telling: silence without the checksum...
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 1, name, 0, r); }), MODPROTO_NO_REPLY);
    // ...and a refusal without checksum from a module that has none.
    uint8_t address = 0, checksumOn = 9;
    char t1 = 0, t2 = 0;
    int32_t baud = 0;
    // The checksum flag 1 is sent to module 2, which has no checksum, and the reply is reported as
    // a checksum mismatch.
    EXPECT_EQ(run([&](int32_t* r) {
                  ReadConfig(s.handle, 2, &address, &t1, &t2, &baud, &checksumOn, 1, r);
              }),
              MODPROTO_BAD_CHECKSUM);
    // checksumOn starts at 9, so reading 1 afterwards proves ReadConfig wrote it.
    EXPECT_EQ(run([&](int32_t* r) {
                  ReadConfig(s.handle, 1, &address, &t1, &t2, &baud, &checksumOn, 1, r);
              }),
              MODPROTO_OK);
    EXPECT_EQ(address, 1);
    // The two type characters come back separately and are joined here as '0' then 'Z'.
    EXPECT_EQ(std::string({t1, t2}), "0Z");
    EXPECT_EQ(baud, 9600);
    EXPECT_EQ(checksumOn, 1);
}

TEST(DconGeneral, ModulesAtAnotherRateAreSilent) {
    // Module 7 runs at 19200 bit/s, while the session first opens at a different rate, so only
    // module 1 is heard at first.
    SimulatedBusSession s(1, {"hmi@1", "hmi@7:19200"});
    char name[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 7, name, 0, r); }), MODPROTO_NO_REPLY);
    // Reopening at 19200 swaps which module answers: 7 now replies and 1 falls silent.
    s.open(19200);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 7, name, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 1, name, 0, r); }), MODPROTO_NO_REPLY);
}

TEST(DconGeneral, WatchdogStatusAndSafeValues) {
    SimulatedBusSession s(1, {"hmi@1"});
    const auto h = s.handle;
    // The outputs are set first because each SetSafePupValue call stores the outputs present at
    // that moment.
    EXPECT_EQ(run([&](int32_t* r) { HMISetDO(h, 1, 0xC3, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { SetSafePupValue(h, 1, 0, 0, r); }), MODPROTO_OK); // safe = C3
    EXPECT_EQ(run([&](int32_t* r) { HMISetDO(h, 1, 0x18, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { SetSafePupValue(h, 1, 1, 0, r); }),
              MODPROTO_OK); // power-up = 18
    EXPECT_EQ(s.state(0).safeOutputs, 0xC3u);
    EXPECT_EQ(s.state(0).powerUpOutputs, 0x18u);

    // A value of 10 gives the 1 s timeout, so each unit is a tenth of a second.
    EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(h, 1, 10, 1, 0, r); }), MODPROTO_OK); // 1 s
    uint8_t value = 0, enabled = 0, expired = 9;
    EXPECT_EQ(run([&](int32_t* r) { ReadWDTValue(h, 1, &value, &enabled, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(enabled, 1);
    // These broadcasts keep the watchdog fed, so the status read that follows must still show it
    // unexpired.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(run([&](int32_t* r) { HostOK(h, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(h, 1, &expired, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(expired, 0);
    // 1300 ms without HostOK is past the 1 s timeout with a margin, so the watchdog expires and
    // the outputs fall back to the safe value 0xC3.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(h, 1, &expired, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(s.state(0).outputs, 0xC3u);
    // The watchdog is disabled (enable 0) before the expired flag is cleared.
    EXPECT_EQ(run([&](int32_t* r) { SetWDTValue(h, 1, 10, 0, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ResetModuleStatus(h, 1, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleStatus(h, 1, &expired, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(expired, 0);
    // A restart applies the power-up value, so the outputs move from 0xC3 to 0x18.
    s.bus.restartModule(s.ids[0]);
    EXPECT_EQ(s.state(0).outputs, 0x18u);
}

TEST(DconGeneral, NameAddressRateAndChecksumChanges) {
    SimulatedBusSession s(1, {"hmi@1", "adc@2"});
    // The new name is passed in a 20-byte buffer, not in the 30-byte buffer used for reads.
    char name20[20] = "PANEL 12";
    EXPECT_EQ(run([&](int32_t* r) { SetModuleName(s.handle, 1, name20, 0, r); }), MODPROTO_OK);
    char name[30] = {};
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 1, name, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(text(name), "PANEL 12");

    // The panel reports that a restart is needed for the new address and rate, while the ADC
    // accepts the same kind of change with a plain OK.
    EXPECT_EQ(run([&](int32_t* r) { HMIChangeAddrBaud(s.handle, 1, 0x21, 19200, 1, 0, r); }),
              MODPROTO_RESTART_NEEDED);
    EXPECT_EQ(run([&](int32_t* r) { ADCChangeAddrBaud(s.handle, 2, 0x22, 19200, 0, 0, r); }),
              MODPROTO_OK);
    uint8_t address = 0, checksumOn = 0;
    int32_t baud = 0;
    EXPECT_EQ(
        run([&](int32_t* r) { HMIReadConfig(s.handle, 1, &address, &baud, &checksumOn, 0, r); }),
        MODPROTO_OK);
    EXPECT_EQ(baud, 19200); // stored, not yet in force
    // The 1 read back here is the checksum flag given to HMIChangeAddrBaud above.
    EXPECT_EQ(checksumOn, 1);
    s.bus.restartModule(s.ids[0]);
    s.bus.restartModule(s.ids[1]);
    // After the restarts, both modules run at 19200 under their new addresses; 0x21 now needs a
    // checksum and 0x22 does not.
    s.open(19200);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 0x21, name, 1, r); }), MODPROTO_OK);
    EXPECT_EQ(run([&](int32_t* r) { ReadModuleName(s.handle, 0x22, name, 0, r); }), MODPROTO_OK);
    EXPECT_EQ(text(name), "QLEX-ADC");
}
