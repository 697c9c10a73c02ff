// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the settings file and shutdown of the main window.
#include "controls/updown.h"
#include "gui_bench.h"
#include "panels/dac_page.h"
#include "panels/main_page.h"
#include "panels/search_box.h"
#include "program.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <modsim/bus.h>
#include <package_version.h>

#include "scoped_lock_folder.h"

using namespace guitest;

#include <modproto_ext.h>

namespace {

// The exact bytes the program writes when the file is missing: every index 1, time-outs 100 and
// 50, DCON. Speed index 1 reads back as 300 baud on the next start.
const QByteArray kFreshFile =
    SettingsLines({"Port=1", "Speed=1", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1",
                   "PortTimeout=100", "PortTimeoutI702x=50", "Protocol=DCON"});

// Sets every key to a non-default value. Speed 5 gives 9600 and SpeedI702x 6 gives 19200. Only
// Protocol and AutoOpen vary from test to test.
QByteArray CompleteFile(const QByteArray& protocol = "DCON", const QByteArray& autoOpen = "0") {
    return SettingsLines({"Port=1", "Speed=5", "AutoOpen=" + autoOpen, "PortI702x=2",
                          "SpeedI702x=6", "PortTimeout=20", "PortTimeoutI702x=30",
                          "Protocol=" + protocol});
}

} // namespace

// Each test builds its own GuiBench, so its settings file and recorded boxes start empty.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsRecreatedAndTheProgramEnds();
    void completeFileFillsStateAndControls();
    void protocolValueSelectsProtocolAndBanners_data();
    void protocolValueSelectsProtocolAndBanners();
    void portAndSpeedValues_data();
    void portAndSpeedValues();
    void autoOpenOpensThePortAndComKeysReachTheLibrary();
    void saveKeepsOtherLinesAndUpdatesKeysInPlace();
    void saveWithABadTimeOutWritesNothing();
    void exitClosesTheWindowAndThePort();
    void terminationSignalsCloseThePortAndItsLock();
    void programStartsItsWindowsAndAboutOpensBesideTheMainWindow();
};

// With no file, start-up writes a fresh one, shows a box and asks to terminate. A second start
// from that file then runs normally.
void StartupTest::missingFileIsRecreatedAndTheProgramEnds() {
    GuiBench bench;
    {
        // The file is there before the box, which may never be answered
        // (no display).
        bool writtenBeforeTheBox = false;
        // The returned handler is the bench's own recorder. This one replaces it to check that the
        // file exists at the moment the box appears, and still records the box, so the check of
        // Boxes works.
        const MessageBoxHandler recorder =
            setMessageBoxHandler([&](const QString& caption, const QString& text) {
                writtenBeforeTheBox = bench.SettingsExist();
                bench.Boxes.append(caption + u'|' + text);
            });
        FmainPtr fmain = bench.Start();
        // Puts the bench's recorder back before the lambda's captured locals go out of scope.
        setMessageBoxHandler(recorder);
        QVERIFY(fmain->terminateRequested());
        QCOMPARE(bench.Boxes,
                 QStringList{QStringLiteral("Ошибка!|Отсутствует либо поврежден файл c "
                                            "настройками!.\n Файл будет создан заново. "
                                            "Перезапустите приложение и сохраните настройки.")});
        QVERIFY(writtenBeforeTheBox);
    }
    // The window has closed by now, and its shutdown left the recreated file byte for byte as
    // written.
    QCOMPARE(bench.ReadSettings(), kFreshFile);

    bench.Boxes.clear();
    // Started from the file the first start wrote.
    FmainPtr again = bench.Start();
    QVERIFY(!again->terminateRequested());
    QVERIFY(bench.Boxes.isEmpty());
    // Speed=1 from the fresh file gives 300.
    QCOMPARE(Control<QLineEdit>(*again, "speedEdit")->text(), QStringLiteral("300"));
}

void StartupTest::completeFileFillsStateAndControls() {
    GuiBench bench;
    bench.WriteSettings(CompleteFile());
    FmainPtr fmain = bench.Start();
    MainWindow& f = *fmain;
    QVERIFY(bench.Boxes.isEmpty());
    QVERIFY(!f.terminateRequested());

    // Port number 1 is shown as "COM1".
    QCOMPARE(f.connection().port(), 1);
    QCOMPARE(Control<QLineEdit>(f, "portEdit")->text(), QStringLiteral("COM1"));
    // The arrows hold the file's Speed index (5), while the state and the field hold the rate it
    // stands for (9600).
    QCOMPARE(Control<UpDown>(f, "speedArrows")->position(), 5);
    QCOMPARE(f.connection().baud(), 9600);
    QCOMPARE(Control<QLineEdit>(f, "speedEdit")->text(), QStringLiteral("9600"));
    QCOMPARE(f.page<DacPage>()->line().port, 2);
    QCOMPARE(Control<QLineEdit>(f, "dacPortEdit")->text(), QStringLiteral("COM2"));
    QCOMPARE(f.page<DacPage>()->line().baud, 19200);
    QCOMPARE(Control<UpDown>(f, "dacSpeedArrows")->position(), 6);
    QCOMPARE(Control<QLineEdit>(f, "dacSpeedEdit")->text(), QStringLiteral("19200"));
    QCOMPARE(f.connection().timeout(), 20);
    QCOMPARE(Control<QLineEdit>(f, "timeoutEdit")->text(), QStringLiteral("20"));
    QCOMPARE(f.page<DacPage>()->line().timeout, 30);
    QCOMPARE(Control<QLineEdit>(f, "dacTimeoutEdit")->text(), QStringLiteral("30"));

    QCOMPARE(f.windowTitle(),
             QStringLiteral("Тестовая утилита для модулей производства VORDA Data Systems."));
    QCOMPARE(f.pos(), QPoint(10, 10));
    QCOMPARE(f.programVersion(), QStringLiteral(MODTEST_PACKAGE_VERSION));
    QCOMPARE(f.libraryVersion(), QString::number(DllVer()));
    QCOMPARE(f.factoryMode(), false); // the library reports an even version
    ModuleSelector* panel = Selector(f, "hmiModule");
    QCOMPARE(panel->addressEdit()->text(), QStringLiteral("01"));
    QCOMPARE(panel->address(), 1);
    QCOMPARE(panel->addressArrows()->position(), 0);
    QVERIFY(!f.dotOnPicture().isNull() && !f.dotOffPicture().isNull());
    QCOMPARE(f.dotOnPicture().size(), QSize(10, 10));
    QVERIFY(!f.poller().isRunning());
    // The status-clearing timer is already running from start-up, at 5000 ms.
    QVERIFY(f.statusClearTimer()->isActive());
    QCOMPARE(f.statusClearTimer()->interval(), 5000);

    // Tab captions, read in tab order.
    auto* pages = Control<QTabWidget>(f, "pageTabs");
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    QCOMPARE(captions, (QStringList{"Main", "HMI-XXX", "QLEX-ADC", "QLEX-DIO", "I-702x DAC",
                                    QStringLiteral("Тест KBD")}));
    // The sixth tab, "Тест KBD", exists but is hidden.
    QVERIFY(!pages->isTabVisible(5));
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(Shown(Control<QWidget>(f, "terminalBox")));
    QVERIFY(!Shown(Control<QWidget>(f, "modbusBox")));
    // AutoOpen=0, so no port is open, and the button offers to open one.
    QCOMPARE(f.connection().handle(), modproto_handle(0));
    QCOMPARE(Control<QPushButton>(f, "openButton")->text(), QStringLiteral("Открыть"));
    QVERIFY(!Control<QPushButton>(f, "echoButton")->isEnabled());
}

void StartupTest::protocolValueSelectsProtocolAndBanners_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<bool>("dconBanner");
    QTest::addColumn<bool>("modbusBanner");
    QTest::addColumn<bool>("modbusBox");
    // Protocol numbers: DCON is 1 and MODBUS is 2. Only MODBUS brings up the modbus box.
    QTest::newRow("DCON") << QByteArray("DCON") << 1 << true << false << false;
    QTest::newRow("MODBUS") << QByteArray("MODBUS") << 2 << false << true << true;
    // Only the exact words count; anything else is DCON with both banners as designed.
    QTest::newRow("modbus") << QByteArray("modbus") << 1 << true << true << false;
    QTest::newRow("empty") << QByteArray("") << 1 << true << true << false;
}

// No value, valid or not, produces a box.
void StartupTest::protocolValueSelectsProtocolAndBanners() {
    QFETCH(QByteArray, value);
    QFETCH(int, protocol);
    QFETCH(bool, dconBanner);
    QFETCH(bool, modbusBanner);
    QFETCH(bool, modbusBox);
    GuiBench bench;
    bench.WriteSettings(CompleteFile(value));
    FmainPtr fmain = bench.Start();
    QCOMPARE(fmain->connection().protocol(), protocol);
    QCOMPARE(Shown(Control<QLabel>(*fmain, "dconBanner")), dconBanner);
    QCOMPARE(Shown(Control<QLabel>(*fmain, "modbusBanner")), modbusBanner);
    QCOMPARE(Shown(Control<QWidget>(*fmain, "modbusBox")), modbusBox);
    // The protocol's own box is the one in front.
    QCOMPARE(Shown(Control<QWidget>(*fmain, "terminalBox")), !modbusBox);
    QVERIFY(bench.Boxes.isEmpty());
}

void StartupTest::portAndSpeedValues_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<QByteArray>("speed");
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("baud");
    // Speed index 9 gives 115200, and port 4 shows as "COM4".
    QTest::newRow("COM4 at 115200") << QByteArray("4") << QByteArray("9") << 4 << "COM4" << 115200;
    // Port 0 means no port and shows as "None".
    QTest::newRow("no port, 19200") << QByteArray("0") << QByteArray("6") << 0 << "None" << 19200;
    // Outside the tables: no port, and the nearest end of the rate table.
    QTest::newRow("port 7, speed 0") << QByteArray("7") << QByteArray("0") << 0 << "None" << 300;
    QTest::newRow("port -1, speed 12")
        << QByteArray("-1") << QByteArray("12") << 0 << "None" << 115200;
}

// The same values go to both the main and the DAC keys, so one row checks both lines. AutoOpen is
// absent, which brings no box.
void StartupTest::portAndSpeedValues() {
    QFETCH(QByteArray, port);
    QFETCH(QByteArray, speed);
    QFETCH(int, portNumber);
    QFETCH(QString, portName);
    QFETCH(int, baud);
    GuiBench bench;
    bench.WriteSettings(
        SettingsLines({"Port=" + port, "Speed=" + speed, "PortI702x=" + port, "SpeedI702x=" + speed,
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON"}));
    FmainPtr fmain = bench.Start();
    QVERIFY(bench.Boxes.isEmpty());
    QCOMPARE(fmain->connection().port(), portNumber);
    QCOMPARE(Control<QLineEdit>(*fmain, "portEdit")->text(), portName);
    QCOMPARE(fmain->connection().baud(), baud);
    QCOMPARE(Control<QLineEdit>(*fmain, "speedEdit")->text(), QString::number(baud));
    QCOMPARE(fmain->page<DacPage>()->line().port, portNumber);
    QCOMPARE(Control<QLineEdit>(*fmain, "dacPortEdit")->text(), portName);
    QCOMPARE(Control<QLineEdit>(*fmain, "dacSpeedEdit")->text(), QString::number(baud));
}

// The COM1 line maps port 1 to the simulated bus's device. modproto_port_line reads back the path
// the library holds for port 1, which shows the key reached the library. AutoOpen=1 opens the port
// during start-up.
void StartupTest::autoOpenOpensThePortAndComKeysReachTheLibrary() {
    modsim::Bus bus;
    bus.start();
    GuiBench bench;
    bench.WriteSettings(CompleteFile("DCON", "1") +
                        SettingsLines({"COM1=" + QByteArray::fromStdString(bus.devicePath())}));
    FmainPtr fmain = bench.Start();
    QVERIFY(bench.Boxes.isEmpty());
    // Zeroed, so the buffer holds a terminated string even if nothing is written into it.
    char line[256] = {};
    modproto_port_line(1, line, sizeof line);
    QCOMPARE(QString::fromUtf8(line), QString::fromStdString(bus.devicePath()));
    QVERIFY(Control<QCheckBox>(*fmain, "openAtStartBox")->isChecked());
    QVERIFY(fmain->connection().handle() != 0);
    QCOMPARE(Control<QPushButton>(*fmain, "openButton")->text(), QStringLiteral("Закрыть"));
    QVERIFY(Shown(Control<QWidget>(*fmain, "openMark")));
    QVERIFY(Control<QPushButton>(*fmain, "echoButton")->isEnabled());
}

// A save rewrites only the values it owns, in their existing lines. Everything else keeps its
// bytes and its position.
void StartupTest::saveKeepsOtherLinesAndUpdatesKeysInPlace() {
    GuiBench bench;
    // Unknown keys, a line without '=', a key in another case, Cyrillic text
    // in Windows-1251, and no AutoOpen/Protocol lines (they are appended).
    QByteArray cyrillic = "; \xcf\xf0\xee\xe2\xe5\xf0\xea\xe0"; // "; Проверка"
    bench.WriteSettings(
        SettingsLines({"port=3", cyrillic, "Speed=5", "COM3=/dev/null", "PortI702x=1",
                       "SpeedI702x=1", "PORTTIMEOUT=20", "PortTimeoutI702x=40", "Extra=a=b"}));
    FmainPtr fmain = bench.Start();
    QVERIFY(bench.Boxes.isEmpty());
    // The lowercase "port" key is still read as Port.
    QCOMPARE(fmain->connection().port(), 3);
    Control<UpDown>(*fmain, "speedArrows")->stepUp(); // 19200: index 6
    Control<QCheckBox>(*fmain, "openAtStartBox")->setChecked(true);
    // The file has no Protocol line, so the start was in DCON; this switches to MODBUS.
    fmain->switchProtocol(); // MODBUS
    fmain->saveSettings();
    // Speed changes from 5 to 6 in place, while "port" and "PORTTIMEOUT" keep their spelling. The
    // AutoOpen and Protocol lines are appended at the end, in that order.
    QCOMPARE(bench.ReadSettings(),
             SettingsLines({"port=3", cyrillic, "Speed=6", "COM3=/dev/null", "PortI702x=1",
                            "SpeedI702x=1", "PORTTIMEOUT=20", "PortTimeoutI702x=40", "Extra=a=b",
                            "AutoOpen=1", "Protocol=MODBUS"}));
}

void StartupTest::saveWithABadTimeOutWritesNothing() {
    GuiBench bench;
    const QByteArray file = CompleteFile();
    bench.WriteSettings(file);
    FmainPtr fmain = bench.Start();
    Control<QLineEdit>(*fmain, "timeoutEdit")->setText(QString()); // a cleared field
    QVERIFY(!fmain->saveSettings());
    // The conversion error is shown with "modtest" as caption, and the file keeps its bytes.
    QCOMPARE(bench.Boxes, QStringList{QStringLiteral("modtest|'' is not a valid integer value.")});
    QCOMPARE(bench.ReadSettings(), file);
}

void StartupTest::exitClosesTheWindowAndThePort() {
    modsim::Bus bus;
    bus.start();
    GuiBench bench;
    bench.WriteSettings(CompleteFile("DCON", "1") +
                        SettingsLines({"COM1=" + QByteArray::fromStdString(bus.devicePath())}));
    FmainPtr fmain = bench.Start();
    QVERIFY(fmain->connection().handle() != 0);
    // Owner object for the poller, so the test can check that shutdown clears it.
    QObject owner;
    int ticks = 0;
    // A 100 ms poll is left running, so the exit path has to stop it.
    fmain->poller().start(&owner, 100, [&ticks] { ++ticks; });
    fmain->show();
    Control<QAction>(*fmain, "exitAction")
        ->trigger(); // "В&ыход" closes the window like its close box
    QVERIFY(!fmain->isVisible());
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    QVERIFY(!fmain->poller().isRunning());
    // Stopping the poller also clears its owner.
    QCOMPARE(fmain->poller().owner(), nullptr);
    // The dot pictures are released on shutdown.
    QVERIFY(fmain->dotOnPicture().isNull());
    // The port is free again: a fresh open succeeds.
    int32_t result = -1;
    // A result of 0 means the open succeeded, which shows the port was released.
    const modproto_handle h = OpenPort(1, 9600, 8, 0, 1, 20, &result);
    QCOMPARE(result, 0);
    ClosePort(h, &result);
}

// SIGINT, SIGTERM and SIGHUP end the program through the close box's path:
// the window closes, the line with it, and the line's lock file goes.
void StartupTest::terminationSignalsCloseThePortAndItsLock() {
    // A lock folder scoped to this test. lockFiles counts the entries in it.
    const testsupport::ScopedLockFolder locks;
    const auto lockFiles = [&locks] {
        const auto entries = std::filesystem::directory_iterator(locks.path());
        return std::distance(begin(entries), end(entries));
    };
    modsim::Bus bus;
    bus.start();
    // One simulated bus serves all three rounds. Each round gets a fresh bench and Program, so
    // every round opens the port again.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        GuiBench bench;
        bench.WriteSettings(CompleteFile("DCON", "1") +
                            SettingsLines({"COM1=" + QByteArray::fromStdString(bus.devicePath())}));
        // Builds the windows the way the program itself does.
        Program program;
        program.mainWindow.show();
        QVERIFY(program.mainWindow.connection().handle() != 0);
        QCOMPARE(lockFiles(), 1);
        // std::raise delivers the signal to this process. The shutdown it triggers is checked by
        // QTRY_COMPARE, which keeps the event loop running until the handle is 0 or the default
        // timeout passes.
        std::raise(signalNumber);
        QTRY_COMPARE(program.mainWindow.connection().handle(), modproto_handle(0));
        QVERIFY(!program.mainWindow.isVisible());
        // The lock file the open created is gone once the port has closed.
        QCOMPARE(lockFiles(), 0);
    }
}

// The Program object wires its windows together. The about window is placed relative to the main
// window.
void StartupTest::programStartsItsWindowsAndAboutOpensBesideTheMainWindow() {
    GuiBench bench;
    bench.WriteSettings(CompleteFile());
    Program program;
    // The main window's pointer refers to the Program's own statistics window.
    QCOMPARE(program.mainWindow.statisticsWindow(), &program.statisticsWindow);
    QVERIFY(!program.aboutWindow.isVisible());
    program.mainWindow.show();
    // Triggered twice: a second trigger must leave the window shown, not hide it.
    for (int i = 0; i < 2; ++i)
        Control<QAction>(program.mainWindow, "aboutAction")->trigger();
    QVERIFY(program.aboutWindow.isVisible());
    // Placed at a fixed (300, 248) offset from the main window's position.
    QCOMPARE(program.aboutWindow.pos(), program.mainWindow.pos() + QPoint(300, 248));
    const QString library =
        program.aboutWindow.findChild<QLabel*>(QStringLiteral("libraryVersionLabel"))->text();
    QVERIFY(library.endsWith(QStringLiteral(" (пользовательская)")));
    // The marker appears once only, even after two triggers.
    QCOMPARE(library.count(QStringLiteral("пользовательская")), 1);
    QVERIFY(library.contains(program.mainWindow.libraryVersion()));
    // The main window is closed before the Program is destroyed, so its shutdown runs while the
    // Program still exists.
    program.mainWindow.close();
}

// Creates the QApplication, then runs this class's slots through QTest.
MODTEST_GUI_MAIN(StartupTest)
#include "startup_test.moc"
