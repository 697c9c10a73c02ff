// SPDX-License-Identifier: GPL-3.0-or-later
// The "Порты" dialog (devices listed from a given source, mapping, per-port
// options) and the reason a failed open names.
#include "controls/updown.h"
#include "gui_bench.h"
#include "ports/ports_dialog.h"
#include "ports/serial_device_list.h"
#include "pty_peer.h"
#include "scoped_lock_folder.h"
#include "sleeping_lock_owner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace guitest;

#include <modproto_ext.h>

namespace {

// The by-id path of the first listed device; the port lists are expected to offer it in place of
// /dev/ttyUSB0, and it is what gets written as COM2.
const QString kFtdiById =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");

// What the library opens for port `n` now.
QString LibraryLine(int n) {
    // The zero-filled buffer makes the result empty if nothing is written, and fromUtf8 stops at
    // the first NUL.
    char line[256] = {};
    modproto_port_line(static_cast<uint8_t>(n), line, sizeof line);
    return QString::fromUtf8(line);
}

// "1" when the library's next open of port `n` has the option on, else "0".
QString LibraryOption(int n, int option) {
    return QString::number(modproto_port_option(static_cast<uint8_t>(n), option));
}
// Short names used both for clearing the library's options and for reading them back.
constexpr int kEcho = MODPROTO_OPTION_ECHO_SUPPRESSION, kRs485 = MODPROTO_OPTION_RS485;

// The variables of every port unset, and what the program set in the
// library forgotten, before and after each test.
void ClearPortVariables() {
    // Builds names such as MODPROTO_COM1 or MODPROTO_RS4852 (stem "RS485", n = 2), so a value left
    // in the environment cannot reach a test.
    for (const char* stem : {"COM", "ECHO", "RS485"})
        for (int n = 1; n <= kPortCount; ++n)
            qunsetenv(QByteArray("MODPROTO_") + stem + QByteArray::number(n));
    // The library is cleared too. After that, mappingGoesToSettingsAndTheLibrary sees its default
    // /dev/ttyS0 for port 1.
    for (int n = 1; n <= kPortCount; ++n) {
        modproto_set_port_line(static_cast<uint8_t>(n), nullptr);
        modproto_set_port_option(static_cast<uint8_t>(n), kEcho, -1);
        modproto_set_port_option(static_cast<uint8_t>(n), kRs485, -1);
    }
}

// Clicks "Порты…" and runs `use` on the dialog while it is shown; the dialog
// is cancelled afterwards unless `use` closed it.
void WithPortsDialog(MainWindow& fmain, const std::function<void(PortsDialog&)>& use) {
    // Set only if the timer found the dialog; the check after the click fails the test otherwise.
    bool seen = false;
    // The zero timer is queued before the click. It has to fire while the click is still running,
    // because seen is checked as soon as click() returns.
    QTimer::singleShot(0, &fmain, [&] {
        auto* dialog = fmain.findChild<PortsDialog*>(QStringLiteral("portsDialog"));
        if (dialog) {
            seen = true;
            use(*dialog);
            // An OK press inside `use` already closed the dialog, so it is rejected only when
            // still visible.
            if (dialog->isVisible()) dialog->reject();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    Control<QPushButton>(fmain, "portsButton")->click();
    QVERIFY(seen);
}

// qFatal ends the whole test run on a missing control, so callers dereference the result without
// checks.
template <class W> W* In(PortsDialog& dialog, const char* name) {
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

void PressOk(PortsDialog& dialog) {
    // Accepting goes through the OK button; cancelling is left to WithPortsDialog.
    In<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// A missing item becomes an empty cell, so a whole row compares as one list. The pty's row, for
// example, has empty description cells.
QStringList TableRow(PortsDialog& dialog, int row) {
    auto* table = In<QTableWidget>(dialog, "deviceTable");
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return cells;
}

// The message after the time stamp the reporter puts first.
QString StatusMessage(MainWindow& fmain) {
    // The prefix is four colon-separated digit groups, then " > ". "12:03:07:45 > text" gives
    // "text"; a message without the prefix gives an empty string.
    return QRegularExpression(QStringLiteral("^\\d{1,2}:\\d{1,2}:\\d{1,2}:\\d{1,3} > (.*)$"))
        .match(fmain.statusBar()->currentMessage())
        .captured(1);
}

} // namespace

// init and cleanup run around every slot, so each test gets fresh locks, pty, bench and device
// list.
class PortsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsTheDevicesOfTheSource();
    void mappingGoesToSettingsAndTheLibrary();
    void optionsRoundTripThroughSettings();
    void failedOpenNamesTheReason();

private:
    // Writes the common settings plus `extra`, then starts the main window.
    FmainPtr Start(const QByteArray& extra = {});

    std::unique_ptr<testsupport::ScopedLockFolder> locks_;
    std::unique_ptr<testsupport::PtyPeer> pty_;
    std::unique_ptr<GuiBench> bench_;
    // What the installed source returns. The lambda reads this member each time, so a test that
    // edits it is seen at the dialog's next refresh.
    QList<SerialDevice> devices_;
    // Restored in cleanup so nothing keeps calling a lambda that captures a destroyed test object.
    SerialDeviceSource previousSource_;
};

void PortsDialogTest::init() {
    // Cleared before the test so values from the shell or an earlier test cannot leak in.
    ClearPortVariables();
    locks_ = std::make_unique<testsupport::ScopedLockFolder>();
    pty_ = std::make_unique<testsupport::PtyPeer>();
    bench_ = std::make_unique<GuiBench>();
    // An adapter with a description and a by-id path, and the pty with its path alone.
    devices_ = {{QStringLiteral("/dev/ttyUSB0"), kFtdiById, QStringLiteral("FTDI"),
                 QStringLiteral("FT232R USB UART"), QStringLiteral("A10K1234")},
                {QString::fromStdString(pty_->slavePath()), {}, {}, {}, {}}};
    // setSerialDeviceSource hands back the source it replaces.
    previousSource_ = setSerialDeviceSource([this] { return devices_; });
}

void PortsDialogTest::cleanup() {
    // The source is restored first, then the members are dropped in the reverse order of their
    // creation.
    setSerialDeviceSource(previousSource_);
    bench_.reset();
    pty_.reset();
    locks_.reset();
    ClearPortVariables();
}

FmainPtr PortsDialogTest::Start(const QByteArray& extra) {
    // AutoOpen=0 keeps the port closed until a test clicks "openButton"; `extra` is appended after
    // the common lines.
    bench_->WriteSettings(
        SettingsLines({"Port=1", "Speed=5", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON"}) +
        extra);
    FmainPtr fmain = bench_->Start();
    // Stopped so the status message checked by StatusMessage is not cleared during the test.
    fmain->statusClearTimer()->stop();
    return fmain;
}

void PortsDialogTest::listsTheDevicesOfTheSource() {
    const QString pty = QString::fromStdString(pty_->slavePath());
    // Keeps the pty held by a sleeping process; its PID shows in the table and in the busy-port
    // message.
    testsupport::SleepingLockOwner holder(pty_->slavePath());
    FmainPtr fmain = Start();
    WithPortsDialog(*fmain, [&](PortsDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Порты"));
        auto* table = In<QTableWidget>(dialog, "deviceTable");
        // One row per device from the source, in the source's order.
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(TableRow(dialog, 0),
                 (QStringList{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FTDI"),
                              QStringLiteral("FT232R USB UART"), QStringLiteral("A10K1234"),
                              QString(), kFtdiById}));
        QCOMPARE(
            TableRow(dialog, 1),
            (QStringList{pty, {}, {}, {}, QStringLiteral("PID %1 (sleep)").arg(holder.pid()), {}}));
        // A port's list offers each device by its stable name where it has one.
        auto* com2 = In<QComboBox>(dialog, "com2DeviceBox");
        // The adapter is offered by its by-id path, the pty by its plain path because it has no
        // other.
        QCOMPARE(com2->count(), 2);
        QCOMPARE(com2->itemText(0), kFtdiById);
        QCOMPARE(com2->itemText(1), pty);

        // Unplugged, the adapter leaves the list at the next refresh; what a
        // field holds stays.
        QTest::keyClicks(In<QLineEdit>(dialog, "com2DeviceBoxEdit"), "/dev/ttyACM0");
        // Unplugs the adapter; the dialog only sees this when refreshButton queries the source
        // again.
        devices_.removeFirst();
        In<QPushButton>(dialog, "refreshButton")->click();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(TableRow(dialog, 0).first(), pty);
        QCOMPARE(com2->count(), 1);
        // The typed device stays in the field although it is no longer a list item.
        QCOMPARE(com2->currentText(), QStringLiteral("/dev/ttyACM0"));

        // With an empty source the table is empty and the label reports that no device was found.
        devices_.clear();
        In<QPushButton>(dialog, "refreshButton")->click();
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(In<QLabel>(dialog, "deviceCountLabel")->text(),
                 QStringLiteral("Последовательные устройства не найдены."));
    });
    // Every control has a name a screen reader can say.
    PortsDialog dialog(PortSetups{});
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        // Skips Qt's internal children, unnamed widgets and top-level ones.
        if (control->objectName().startsWith(QStringLiteral("qt_")) ||
            control->objectName().isEmpty() || control->parent() == nullptr)
            continue;
        // Only these interactive kinds must have an accessible name; the object name is printed on
        // failure.
        if (qobject_cast<QCheckBox*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QPushButton*>(control) || qobject_cast<QTableWidget*>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

void PortsDialogTest::mappingGoesToSettingsAndTheLibrary() {
    // Includes a comment line. The file after OK must equal this text plus the two new keys, so
    // existing lines and their order are kept.
    const QByteArray original = SettingsLines(
        {"Port=3", "Speed=5", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1", "PortTimeout=20",
         "PortTimeoutI702x=20", "Protocol=DCON", "; bench 3: adapter on the left"});
    bench_->WriteSettings(original);
    FmainPtr fmain = bench_->Start();
    const QString pty = QString::fromStdString(pty_->slavePath());
    auto* portEdit = Control<QLineEdit>(*fmain, "portEdit");
    // Before any mapping, the tooltip shows the library's default device for COM3.
    QCOMPARE(portEdit->toolTip(), QStringLiteral("COM3 — /dev/ttyS2"));

    WithPortsDialog(*fmain, [&](PortsDialog& dialog) {
        // Item 0 is the by-id path, following the list order checked in
        // listsTheDevicesOfTheSource.
        In<QComboBox>(dialog, "com2DeviceBox")->setCurrentIndex(0);
        QTest::keyClicks(In<QLineEdit>(dialog, "com3DeviceBoxEdit"), pty);
        PressOk(dialog);
    });
    // Only the two mapped ports get keys, appended with CRLF; COM1, left empty, writes none.
    QCOMPARE(bench_->ReadSettings(),
             original + "COM2=" + kFtdiById.toLatin1() + "\r\nCOM3=" + pty.toLatin1() + "\r\n");
    QCOMPARE(LibraryLine(2), kFtdiById);
    QCOMPARE(LibraryLine(3), pty);
    QCOMPARE(LibraryLine(1), QStringLiteral("/dev/ttyS0")); // the library's default
    QCOMPARE(portEdit->toolTip(), QStringLiteral("COM3 — %1").arg(pty));

    // The next open uses the new device.
    Control<QPushButton>(*fmain, "openButton")->click();
    // Port=3 now opens the pty. No lock holder runs in this test, so the open gets a handle.
    QVERIFY(fmain->connection().handle() != 0);

    // "Сохранить настройки" keeps the keys; the dialog shows them again.
    QVERIFY(fmain->saveSettings());
    QVERIFY(bench_->ReadSettings().endsWith("COM2=" + kFtdiById.toLatin1() +
                                            "\r\nCOM3=" + pty.toLatin1() + "\r\n"));
    WithPortsDialog(*fmain, [&](PortsDialog& dialog) {
        QCOMPARE(In<QComboBox>(dialog, "com2DeviceBox")->currentText(), kFtdiById);
        QCOMPARE(In<QComboBox>(dialog, "com3DeviceBox")->currentText(), pty);
        // An unmapped port shows an empty field.
        QCOMPARE(In<QComboBox>(dialog, "com1DeviceBox")->currentText(), QString());
    });
}

void PortsDialogTest::optionsRoundTripThroughSettings() {
    // The library reports RS485 off for port 2 although this variable says 1, so at start the
    // program's settings outweigh the environment.
    qputenv("MODPROTO_RS4852", "1"); // left over in the shell: the file says off
    FmainPtr fmain = Start(SettingsLines({"EchoCOM2=1"}));
    QCOMPARE(LibraryOption(2, kEcho), QStringLiteral("1"));
    QCOMPARE(LibraryOption(2, kRs485), QStringLiteral("0"));
    // A snapshot after loading, so the cancel below can be checked to leave the file byte for byte
    // the same.
    const QByteArray loaded = bench_->ReadSettings();

    WithPortsDialog(*fmain, [&](PortsDialog& dialog) {
        QVERIFY(In<QCheckBox>(dialog, "com2EchoBox")->isChecked());
        In<QCheckBox>(dialog, "com1EchoBox")->click(); // cancelled below
    });
    // A cancelled dialog changes neither the file nor the library.
    QCOMPARE(bench_->ReadSettings(), loaded);
    QCOMPARE(LibraryOption(1, kEcho), QStringLiteral("0"));

    WithPortsDialog(*fmain, [&](PortsDialog& dialog) {
        QVERIFY(!In<QCheckBox>(dialog, "com1EchoBox")->isChecked());
        In<QCheckBox>(dialog, "com2EchoBox")->click();
        In<QCheckBox>(dialog, "com4Rs485Box")->click();
        PressOk(dialog);
    });
    // EchoCOM2 is rewritten where it stands, and the new RS485COM4 key is appended at the end.
    QCOMPARE(bench_->ReadSettings(),
             QByteArray(loaded).replace("EchoCOM2=1", "EchoCOM2=0") + "RS485COM4=1\r\n");
    QCOMPARE(LibraryOption(2, kEcho), QStringLiteral("0"));
    QCOMPARE(LibraryOption(4, kRs485), QStringLiteral("1"));

    // A new start reads them back.
    fmain.reset();
    ClearPortVariables();
    fmain = bench_->Start();
    QCOMPARE(LibraryOption(4, kRs485), QStringLiteral("1"));
    WithPortsDialog(*fmain, [&](PortsDialog& dialog) {
        QVERIFY(In<QCheckBox>(dialog, "com4Rs485Box")->isChecked());
        QVERIFY(!In<QCheckBox>(dialog, "com2EchoBox")->isChecked());
        QVERIFY(!In<QCheckBox>(dialog, "com4EchoBox")->isChecked());
    });
}

void PortsDialogTest::failedOpenNamesTheReason() {
    QTemporaryDir scratch;
    // A path inside a fresh empty directory, so no such device exists.
    const QString missing = scratch.filePath(QStringLiteral("ttyUSB7"));
    const QString pty = QString::fromStdString(pty_->slavePath());
    testsupport::SleepingLockOwner holder(pty_->slavePath());
    FmainPtr fmain =
        Start(SettingsLines({"COM1=" + missing.toLocal8Bit(), "COM2=" + pty.toLocal8Bit()}));
    auto* openButton = Control<QPushButton>(*fmain, "openButton");

    openButton->click();
    // Handle 0 means no port was opened.
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    QCOMPARE(StatusMessage(*fmain),
             QStringLiteral("Ошибка при открытии порта — COM1 (%1): устройства %1 нет (адаптер "
                            "не подключен или имя неверно)")
                 .arg(missing));

    // Moves the selected port from COM1 to COM2, the held pty.
    Control<UpDown>(*fmain, "portArrows")->stepUp();
    openButton->click();
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    // The busy reason names the PID and command of the lock holder.
    QCOMPARE(StatusMessage(*fmain),
             QStringLiteral("Ошибка при открытии порта — COM2 (%1): порт %1 занят другой "
                            "программой: PID %2 (sleep)")
                 .arg(pty)
                 .arg(holder.pid()));
}

MODTEST_GUI_MAIN(PortsDialogTest)
#include "ports_dialog_test.moc"
