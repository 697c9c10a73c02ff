// SPDX-License-Identifier: GPL-3.0-or-later
// The port panel and the protocol switch, against simulated modules.
#include "controls/updown.h"
#include "gui_bench.h"
#include "panels/dac_page.h"
#include "pty_peer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <fcntl.h>
#include <modsim/bus.h>
#include <sys/file.h>
#include <unistd.h>

using namespace guitest;

#include <modproto_ext.h>

namespace {

// What the status bar shows after the reporter wrote `message`.
bool ReportedNow(MainWindow& fmain, const QString& message) {
    // The status text is "H:M:S:ms > message", with one or two digits per time part and up to
    // three for milliseconds. When the text does not match, the capture is empty and only an empty
    // `message` could compare equal.
    const QString text = fmain.statusBar()->currentMessage();
    return QRegularExpression(QStringLiteral("^\\d{1,2}:\\d{1,2}:\\d{1,2}:\\d{1,3} > (.*)$"))
               .match(text)
               .captured(1) == message;
}

// The name of the module at `address` read over the main connection, or the
// result code when the read fails.
QString NameAt(MainWindow& fmain, uint8_t address) {
    // A failed read returns its code as text, so a failing QCOMPARE shows the code rather than an
    // empty name.
    char name[30] = {};
    int32_t result = -1;
    ReadModuleName(fmain.connection().handle(), address, name, 0, &result);
    return result == 0 ? QString::fromLatin1(name) : QString::number(result);
}

} // namespace

// `init` and `cleanup` run around every slot. Each test gets a fresh bus with one module at
// address 1, a pty peer and a new bench.
class PortTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openAndClose();
    void echoTest();
    void openFailures_data();
    void openFailures();
    void portOrSpeedChangeClosesAnOpenPort();
    void timeOutEditReopensAnOpenPort();
    void timeOutEditKeepsItsValueForOtherTexts();
    void badTimeOutTextShowsTheErrorBox();
    void protocolSwitchWithThePortClosedAndOpen();
    void protocolSwitchWhoseReopenFails();

private:
    FmainPtr StartOnBus(const QByteArray& port = "1", const QByteArray& extra = {});

    std::unique_ptr<modsim::Bus> bus_;
    std::unique_ptr<testsupport::PtyPeer> peer_;
    std::unique_ptr<GuiBench> bench_;
};

// The bus is started before the window exists, so the device path that StartOnBus writes for COM1
// is already live.
void PortTest::init() {
    bus_ = std::make_unique<modsim::Bus>();
    bus_->addModule("hmi@1");
    bus_->start();
    peer_ = std::make_unique<testsupport::PtyPeer>();
    bench_ = std::make_unique<GuiBench>();
}

// The window goes first, so the program lets go of its line before the pty and the simulated bus
// go away.
void PortTest::cleanup() {
    bench_.reset();
    peer_.reset();
    bus_.reset();
}

// COM1 is the simulated bus, COM2 a bare line the test plays itself.
FmainPtr PortTest::StartOnBus(const QByteArray& port, const QByteArray& extra) {
    // AutoOpen=0 leaves the port closed at start, so each test opens it with the button itself.
    // `extra` lines follow the common ones.
    bench_->WriteSettings(
        SettingsLines({"Port=" + port, "Speed=5", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON",
                       "COM1=" + QByteArray::fromStdString(bus_->devicePath()),
                       "COM2=" + QByteArray::fromStdString(peer_->slavePath())}) +
        extra);
    FmainPtr fmain = bench_->Start();
    fmain->statusClearTimer()->stop(); // the status bar is read right after each action
    return fmain;
}

// The first click opens the line, and the module at address 1 answers with its name. The second
// click closes it, and the handle goes back to 0 without any status message.
void PortTest::openAndClose() {
    FmainPtr fmain = StartOnBus();
    auto* button1 = Control<QPushButton>(*fmain, "openButton");
    auto* mark = Control<QWidget>(*fmain, "openMark");
    auto* echo = Control<QPushButton>(*fmain, "echoButton");

    button1->click();
    QVERIFY(fmain->connection().handle() != 0);
    QCOMPARE(button1->text(), QStringLiteral("Закрыть"));
    QVERIFY(Shown(mark));
    QVERIFY(echo->isEnabled());
    QCOMPARE(NameAt(*fmain, 1), QStringLiteral("OPXDISP"));

    button1->click();
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    QCOMPARE(button1->text(), QStringLiteral("Открыть"));
    QVERIFY(!Shown(mark));
    QVERIFY(!echo->isEnabled());
    QVERIFY(fmain->statusBar()->currentMessage().isEmpty());
}

// Port 2 is the pty whose other end the test drives, so the test decides what the echo read finds.
void PortTest::echoTest() {
    FmainPtr fmain = StartOnBus("2");
    auto* mark = Control<QWidget>(*fmain, "echoMark");
    Control<QPushButton>(*fmain, "openButton")->click();
    QVERIFY(fmain->connection().handle() != 0);

    // The byte is queued before the click, so it is already waiting when the echo test reads.
    peer_->send("E"); // a loop-back plug returns the byte sent
    Control<QPushButton>(*fmain, "echoButton")->click();
    QVERIFY(Shown(mark));
    QVERIFY(fmain->statusBar()->currentMessage().isEmpty());

    Control<QPushButton>(*fmain, "echoButton")->click(); // nothing comes back now
    QVERIFY(!Shown(mark));
    QVERIFY(ReportedNow(*fmain, QStringLiteral("Ошибка при чтении порта")));
}

// The "no port" row uses port 0, which the program rejects before opening anything. The other row
// has the test hold the bus device itself, so the program's open meets a busy device.
void PortTest::openFailures_data() {
    QTest::addColumn<QByteArray>("port");
    QTest::addColumn<bool>("holdTheBus");
    QTest::addColumn<QString>("message");
    QTest::newRow("no port") << QByteArray("0") << false
                             << QStringLiteral("Неверно указан номер порта");
    // The failure names the device and why it did not open (<bus>: its path).
    QTest::newRow("held by another program")
        << QByteArray("1") << true
        << QStringLiteral("Ошибка при открытии порта — COM1 (<bus>): устройство <bus> занято: его "
                          "монопольно держит другая программа");
}

void PortTest::openFailures() {
    QFETCH(QByteArray, port);
    QFETCH(bool, holdTheBus);
    QFETCH(QString, message);
    FmainPtr fmain = StartOnBus(port);
    int holder = -1;
    if (holdTheBus) {
        // O_NOCTTY keeps the test from taking the tty as its controlling terminal. LOCK_NB makes
        // flock fail at once instead of waiting if the lock is already held.
        holder = ::open(bus_->devicePath().c_str(), O_RDWR | O_NOCTTY);
        QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
    }
    auto* button1 = Control<QPushButton>(*fmain, "openButton");
    button1->click();
    // The lock is released only after the click, so it is held while the program tries to open.
    if (holder >= 0) ::close(holder);
    // The device path changes from run to run, so the expected text carries a placeholder until
    // now.
    message.replace(QStringLiteral("<bus>"), QString::fromStdString(bus_->devicePath()));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    QCOMPARE(button1->text(), QStringLiteral("Открыть"));
    QVERIFY(!Control<QPushButton>(*fmain, "echoButton")->isEnabled());
    QVERIFY(!Shown(Control<QWidget>(*fmain, "openMark")));
    QVERIFY(ReportedNow(*fmain, message));
}

// Raising the speed while the port is open moves the rate to 19200 and leaves the port closed, so
// the next click reopens it.
void PortTest::portOrSpeedChangeClosesAnOpenPort() {
    FmainPtr fmain = StartOnBus();
    auto* button1 = Control<QPushButton>(*fmain, "openButton");
    button1->click();
    Control<UpDown>(*fmain, "speedArrows")->stepUp();
    QCOMPARE(fmain->connection().baud(), 19200);
    QCOMPARE(Control<QLineEdit>(*fmain, "speedEdit")->text(), QStringLiteral("19200"));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    QCOMPARE(button1->text(), QStringLiteral("Открыть"));
    QVERIFY(!Control<QPushButton>(*fmain, "echoButton")->isEnabled());

    Control<UpDown>(*fmain, "speedArrows")->stepDown(); // closed: only the rate changes
    button1->click();
    QCOMPARE(NameAt(*fmain, 1), QStringLiteral("OPXDISP")); // 9600 again
    // Changing the port number while closed moves to COM2 and opens nothing.
    Control<UpDown>(*fmain, "portArrows")->stepUp();
    QCOMPARE(fmain->connection().port(), 2);
    QCOMPARE(Control<QLineEdit>(*fmain, "portEdit")->text(), QStringLiteral("COM2"));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    QCOMPARE(button1->text(), QStringLiteral("Открыть"));
}

// After selectAll, typing "35" replaces the whole text. The open port is closed and opened again
// with the new timeout, and it still answers.
void PortTest::timeOutEditReopensAnOpenPort() {
    FmainPtr fmain = StartOnBus();
    Control<QPushButton>(*fmain, "openButton")->click();
    auto* edit = Control<QLineEdit>(*fmain, "timeoutEdit");
    edit->selectAll();
    QTest::keyClicks(edit, "35");
    QCOMPARE(fmain->connection().timeout(), 35);
    QVERIFY(fmain->connection().handle() != 0);
    QVERIFY(Shown(Control<QWidget>(*fmain, "openMark")));
    QCOMPARE(NameAt(*fmain, 1), QStringLiteral("OPXDISP")); // the reopened port works
    QVERIFY(fmain->statusBar()->currentMessage().isEmpty());
}

// "20" plus "x" ends in a non-digit, so the edit is emptied and the timeout stays 20. "50" typed
// into the emptied edit then takes effect.
void PortTest::timeOutEditKeepsItsValueForOtherTexts() {
    FmainPtr fmain = StartOnBus();
    auto* edit = Control<QLineEdit>(*fmain, "timeoutEdit");
    QTest::keyClicks(edit, "x"); // "20x"
    QCOMPARE(edit->text(), QString());
    QCOMPARE(fmain->connection().timeout(), 20);
    QTest::keyClicks(edit, "50");
    QCOMPARE(fmain->connection().timeout(), 50);
    QCOMPARE(fmain->connection().handle(), modproto_handle(0)); // a closed port stays closed

    // The I-702x field follows the same rule and reopens nothing.
    auto* dac = Control<QLineEdit>(*fmain, "dacTimeoutEdit");
    // The DAC page's line keeps its own timeout, set from this edit and untouched by the main
    // connection's.
    dac->selectAll();
    QTest::keyClicks(dac, "45");
    QCOMPARE(fmain->page<DacPage>()->line().timeout, 45);
    QTest::keyClicks(dac, "m");
    QCOMPARE(dac->text(), QString());
    QCOMPARE(fmain->page<DacPage>()->line().timeout, 45);
}

// Each key runs the handler, so "12" sets 12 before the cursor moves left between the digits.
void PortTest::badTimeOutTextShowsTheErrorBox() {
    FmainPtr fmain = StartOnBus();
    auto* edit = Control<QLineEdit>(*fmain, "timeoutEdit");
    edit->selectAll();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, "a"); // "1a2": ends in a digit but is no number
    // Unlike "20x", the text "1a2" ends in a digit, so the handler tries to parse it and shows the
    // error box. The edit is not cleared.
    QCOMPARE(bench_->Boxes,
             QStringList{QStringLiteral("modtest|'1a2' is not a valid integer value.")});
    QCOMPARE(edit->text(), QStringLiteral("1a2")); // what the handler met stays
    QCOMPARE(fmain->connection().timeout(), 12);
}

// With the port closed, the switch both changes the protocol and opens the port. It swaps the
// banners and shows the MODBUS box in place of the terminal box.
void PortTest::protocolSwitchWithThePortClosedAndOpen() {
    FmainPtr fmain = StartOnBus();
    auto* button1 = Control<QPushButton>(*fmain, "openButton");
    auto* image1 = Control<QLabel>(*fmain, "dconBanner");
    auto* image2 = Control<QLabel>(*fmain, "modbusBanner");
    QCOMPARE(Control<QPushButton>(*fmain, "protocolSwitchButton")->text(),
             QStringLiteral("Смена протокола"));

    Control<QPushButton>(*fmain, "protocolSwitchButton")->click(); // closed -> MODBUS, open
    QCOMPARE(fmain->connection().protocol(), 2);
    QVERIFY(!Shown(image1) && Shown(image2));
    QVERIFY(fmain->connection().handle() != 0);
    QCOMPARE(button1->text(), QStringLiteral("Закрыть"));
    QVERIFY(Shown(Control<QWidget>(*fmain, "openMark")));
    // The echo test is usable whenever the line is open, however it was opened.
    QVERIFY(Control<QPushButton>(*fmain, "echoButton")->isEnabled());
    QVERIFY(Shown(Control<QWidget>(*fmain, "modbusBox")));
    QVERIFY(!Shown(Control<QWidget>(*fmain, "terminalBox")));

    // From open, the switch reopens the port under DCON, and a DCON read on it works.
    Control<QPushButton>(*fmain, "protocolSwitchButton")->click(); // open -> DCON, open again
    QCOMPARE(fmain->connection().protocol(), 1);
    QVERIFY(Shown(image1) && !Shown(image2));
    QVERIFY(fmain->connection().handle() != 0);
    QVERIFY(!Shown(Control<QWidget>(*fmain, "modbusBox")));
    QVERIFY(Shown(Control<QWidget>(*fmain, "terminalBox")));
    QCOMPARE(NameAt(*fmain, 1), QStringLiteral("OPXDISP")); // DCON speaks on the reopened port
    QVERIFY(fmain->statusBar()->currentMessage().isEmpty());
    QVERIFY(bench_->Boxes.isEmpty());
}

// After the port is open, COM1 is pointed at a path that does not exist, so the reopen that
// follows the switch must fail.
void PortTest::protocolSwitchWhoseReopenFails() {
    FmainPtr fmain = StartOnBus();
    auto* button1 = Control<QPushButton>(*fmain, "openButton");
    button1->click();
    QVERIFY(fmain->connection().handle() != 0);
    modproto_set_port_line(1, "/nonexistent/tty"); // the line is gone when it is reopened
    Control<QPushButton>(*fmain, "protocolSwitchButton")->click();
    // The protocol still changes to MODBUS even though the reopen failed. The open error names
    // both the port and the missing device.
    QCOMPARE(fmain->connection().protocol(), 2);
    QVERIFY(
        ReportedNow(*fmain, QStringLiteral("Ошибка при открытии порта — COM1 (/nonexistent/tty): "
                                           "устройства /nonexistent/tty нет (адаптер не "
                                           "подключен или имя неверно)")));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    // The panel shows the port closed, so its button opens it next.
    QCOMPARE(button1->text(), QStringLiteral("Открыть"));
    QVERIFY(!Shown(Control<QWidget>(*fmain, "openMark")));
}

MODTEST_GUI_MAIN(PortTest)
#include "port_test.moc"
