// The per-port keys of settings.ini and the library's variables they become.
#include "ports/port_setup.h"
#include "settings_list.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

// The variables of every port start unset, whatever the shell had.
class PortSetupTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* stem : {"COM", "ECHO", "RS485"})
            for (int n = 1; n <= kPortCount; ++n)
                unsetenv(("MODPROTO_" + std::string(stem) + std::to_string(n)).c_str());
    }
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(PortSetupTest, KeysLoadAndTheEnvironmentFillsAPortWithoutDeviceKey) {
    setenv("MODPROTO_COM2", "/dev/pts/7", 1);
    setenv("MODPROTO_COM3", "/dev/ttyUSB3", 1);
    const TSettingsList settings = TSettingsList::FromBytes(
        "Port=1\r\ncom1=/dev/serial/by-id/usb-FTDI_X-if00-port0\r\nEchoCOM1=1\r\n"
        "RS485COM3=1\r\nCOM3=tcp://[::1]:4001\r\nEchoCOM4=yes\r\n");
    const PortSetups setups = LoadPortSetups(settings);
    EXPECT_EQ(setups[0], (PortSetup{"/dev/serial/by-id/usb-FTDI_X-if00-port0", true, false}));
    EXPECT_EQ(setups[1], (PortSetup{"/dev/pts/7", false, false}));
    EXPECT_EQ(setups[2], (PortSetup{"tcp://[::1]:4001", false, true})); // the file wins
    EXPECT_EQ(setups[3], (PortSetup{"", false, false}));                // only "1" is on
}

TEST_F(PortSetupTest, StoreWritesChangedKeysAndKeepsEveryOtherLine) {
    const QByteArray file = "; bench 3\r\nPort=2\r\nCOM1=/dev/ttyUSB0\r\nEchoCOM1=1\r\n"
                            "\xCE\xEA\xED\xEE=\xC3\xEB\xE0\xE2\xED\xEE\xE5\r\nProtocol=DCON\r\n";
    TSettingsList settings = TSettingsList::FromBytes(file);
    const PortSetups before = LoadPortSetups(settings);
    PortSetups after = before;
    after[0].echo = false;                             // a key in the file: changed in place
    after[1].device = "/dev/serial/by-id/usb-X-port0"; // new keys go last
    after[3].rs485 = true;
    StorePortSetups(after, before, settings);
    EXPECT_EQ(settings.ToBytes(),
              "; bench 3\r\nPort=2\r\nCOM1=/dev/ttyUSB0\r\nEchoCOM1=0\r\n"
              "\xCE\xEA\xED\xEE=\xC3\xEB\xE0\xE2\xED\xEE\xE5\r\nProtocol=DCON\r\n"
              "COM2=/dev/serial/by-id/usb-X-port0\r\nRS485COM4=1\r\n");
    EXPECT_EQ(LoadPortSetups(settings), after);

    // Nothing changed: the file is not touched, no default key is added.
    const QByteArray saved = settings.ToBytes();
    StorePortSetups(after, after, settings);
    EXPECT_EQ(settings.ToBytes(), saved);
}

TEST_F(PortSetupTest, ApplySetsAndClearsTheLibrarysVariables) {
    PortSetups setups;
    setups[0] = {"/dev/ttyUSB0", true, false};
    setups[2] = {"rfc2217://127.0.0.1:2217", false, true};
    setenv("MODPROTO_COM4", "/dev/pts/9", 1); // a device cleared in the dialog
    setenv("MODPROTO_ECHO4", "1", 1);         // an option turned off
    ApplyPortSetups(setups);
    EXPECT_STREQ(Variable("MODPROTO_COM1"), "/dev/ttyUSB0");
    EXPECT_STREQ(Variable("MODPROTO_ECHO1"), "1");
    EXPECT_STREQ(Variable("MODPROTO_RS4851"), "(unset)");
    EXPECT_STREQ(Variable("MODPROTO_COM3"), "rfc2217://127.0.0.1:2217");
    EXPECT_STREQ(Variable("MODPROTO_RS4853"), "1");
    EXPECT_STREQ(Variable("MODPROTO_COM4"), "(unset)");
    EXPECT_STREQ(Variable("MODPROTO_ECHO4"), "(unset)");
    EXPECT_TRUE(Rs485Requested(3));
    EXPECT_FALSE(Rs485Requested(1));
    EXPECT_EQ(PortTarget(3), "rfc2217://127.0.0.1:2217");
    EXPECT_EQ(PortTarget(4), "/dev/ttyS3"); // the library's default
}
