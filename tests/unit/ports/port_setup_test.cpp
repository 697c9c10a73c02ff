// SPDX-License-Identifier: GPL-3.0-or-later
// The per-port keys of settings.ini and the library settings they become.
#include "ports/port_setup.h"
#include "settings/settings_list.h"

#include <gtest/gtest.h>
#include <modproto_ext.h>

#include "pty_peer.h"
#include "scoped_lock_folder.h"

#include <cstdlib>

namespace {

// Opens port `n` through the library (DCON, 9600 8N1); why it failed.
int32_t OpenFailureKind(int n) {
    ProtocolSwitch(1);
    ProtocolInit();
    int32_t result = -1;
    const modproto_handle h = OpenPort(static_cast<uint8_t>(n), 9600, 8, 0, 1, 100, &result);
    const int32_t kind = modproto_last_open_failure(nullptr);
    if (h != 0) ClosePort(h, &result);
    ProtocolDone();
    return kind;
}

const char* variable(const char* name) {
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
    void TearDown() override {
        SetUp();
        for (int n = 1; n <= kPortCount; ++n) {
            modproto_set_port_line(static_cast<uint8_t>(n), nullptr);
            modproto_set_port_option(static_cast<uint8_t>(n), MODPROTO_OPTION_ECHO_SUPPRESSION, -1);
            modproto_set_port_option(static_cast<uint8_t>(n), MODPROTO_OPTION_RS485, -1);
        }
    }
    testsupport::ScopedLockFolder locks_;
};

} // namespace

TEST_F(PortSetupTest, KeysLoadAndTheEnvironmentFillsAPortWithoutDeviceKey) {
    setenv("MODPROTO_COM2", "/dev/pts/7", 1);
    setenv("MODPROTO_COM3", "/dev/ttyUSB3", 1);
    const SettingsList settings = SettingsList::fromBytes(
        "Port=1\r\ncom1=/dev/serial/by-id/usb-FTDI_X-if00-port0\r\nEchoCOM1=1\r\n"
        "RS485COM3=1\r\nCOM3=tcp://[::1]:4001\r\nEchoCOM4=yes\r\n");
    const PortSetups setups = loadPortSetups(settings);
    EXPECT_EQ(setups[0], (PortSetup{"/dev/serial/by-id/usb-FTDI_X-if00-port0", true, false}));
    EXPECT_EQ(setups[1], (PortSetup{"/dev/pts/7", false, false}));
    EXPECT_EQ(setups[2], (PortSetup{"tcp://[::1]:4001", false, true})); // the file wins
    EXPECT_EQ(setups[3], (PortSetup{"", false, false}));                // only "1" is on
}

TEST_F(PortSetupTest, StoreWritesChangedKeysAndKeepsEveryOtherLine) {
    const QByteArray file = "; bench 3\r\nPort=2\r\nCOM1=/dev/ttyUSB0\r\nEchoCOM1=1\r\n"
                            "\xCE\xEA\xED\xEE=\xC3\xEB\xE0\xE2\xED\xEE\xE5\r\nProtocol=DCON\r\n";
    SettingsList settings = SettingsList::fromBytes(file);
    const PortSetups before = loadPortSetups(settings);
    PortSetups after = before;
    after[0].echo = false;                             // a key in the file: changed in place
    after[1].device = "/dev/serial/by-id/usb-X-port0"; // new keys go last
    after[3].rs485 = true;
    storePortSetups(after, before, settings);
    EXPECT_EQ(settings.toBytes(),
              "; bench 3\r\nPort=2\r\nCOM1=/dev/ttyUSB0\r\nEchoCOM1=0\r\n"
              "\xCE\xEA\xED\xEE=\xC3\xEB\xE0\xE2\xED\xEE\xE5\r\nProtocol=DCON\r\n"
              "COM2=/dev/serial/by-id/usb-X-port0\r\nRS485COM4=1\r\n");
    EXPECT_EQ(loadPortSetups(settings), after);

    // Nothing changed: the file is not touched, no default key is added.
    const QByteArray saved = settings.toBytes();
    storePortSetups(after, after, settings);
    EXPECT_EQ(settings.toBytes(), saved);
}

TEST_F(PortSetupTest, ApplyHandsEveryPortToTheLibraryOverTheEnvironment) {
    testsupport::PtyPeer pty; // a pseudo-terminal has no RS-485 mode
    PortSetups setups;
    setups[0] = {QString::fromStdString(pty.slavePath()), false, true};
    setups[2] = {"rfc2217://127.0.0.1:2217", true, false};
    setenv("MODPROTO_COM4", "/dev/pts/9", 1); // a device cleared in the dialog
    setenv("MODPROTO_RS4852", "1", 1);        // an option the setup leaves off
    applyPortSetups(setups);
    EXPECT_EQ(portTarget(1).toStdString(), pty.slavePath());
    EXPECT_EQ(portTarget(3), "rfc2217://127.0.0.1:2217");
    EXPECT_EQ(portTarget(4), "/dev/ttyS3"); // the library's default
    // The options took effect: RS-485 is asked of COM1's driver and refused,
    // while COM2 (in RS-485 mode by the environment) opens on the same device.
    EXPECT_EQ(OpenFailureKind(1), MODPROTO_OPEN_RS485_REFUSED);
    setups[1] = setups[0];
    setups[1].rs485 = false;
    applyPortSetups(setups);
    EXPECT_EQ(OpenFailureKind(2), MODPROTO_OPEN_SUCCEEDED);
    // The settings go with the program: nothing is left in the environment.
    EXPECT_STREQ(variable("MODPROTO_COM1"), "(unset)");
    EXPECT_STREQ(variable("MODPROTO_COM4"), "/dev/pts/9");
}
