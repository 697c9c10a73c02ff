// SPDX-License-Identifier: GPL-3.0-or-later
// The main line's owner, the poller, line runs and the line-busy rule, against
// simulated modules: what each step leaves open, what it signals, who may poll.
#include "gui_bench.h"
#include "line/connection.h"
#include "line/line_run.h"
#include "line/poller.h"
#include "panels/main_page.h"
#include "panels/search_box.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <modsim/bus.h>

using namespace guitest;

namespace {

// The name at `address` over `handle`, or the result code as text.
QString NameAt(modproto_handle handle, uint8_t address) {
    char name[30] = {};
    int32_t result = -1;
    ReadModuleName(handle, address, name, 0, &result);
    return result == 0 ? QString::fromLatin1(name) : QString::number(result);
}

} // namespace

class ConnectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openCloseAndWhatTheySignal();
    void failedOpenLeavesTheLineClosed();
    void openAtAnotherRateKeepsTheSelectedSpeed();
    void swapToAnotherLineAndBack();
    void swapBackWhenTheMainLineWasClosed();
    void failedSwapStillComesBack();
    void protocolSwitchReopensTheLine();
    void pollerHasOneOwner();
    void pollerStopsWhenTheLineCloses();
    void pollerDelaysAndSuspendsTicks();
    void aTickNeverRunsInsideAnother();
    void lineRunHoldsTheLineUntilItEnds_data();
    void lineRunHoldsTheLineUntilItEnds();
    void destroyedLineRunLetsTheLineGo();
    void runOwnershipIsExclusive();
    void aRunningSearchDisablesLineControls();
    void anExchangingRunCanBeEndedByClosingTheLine();

private:
    std::unique_ptr<modsim::Bus> mainBus_;
    std::unique_ptr<modsim::Bus> otherBus_;
};

void ConnectionTest::init() {
    mainBus_ = std::make_unique<modsim::Bus>();
    mainBus_->addModule("hmi@1:9600");
    mainBus_->addModule("adc@2:19200");
    mainBus_->start();
    otherBus_ = std::make_unique<modsim::Bus>();
    otherBus_->addModule("dac@4:19200");
    otherBus_->start();
    qputenv("MODPROTO_COM1", QByteArray::fromStdString(mainBus_->devicePath()));
    qputenv("MODPROTO_COM2", QByteArray::fromStdString(otherBus_->devicePath()));
    qputenv("MODPROTO_COM3", "/nonexistent/tty");
    ProtocolDone();
    QVERIFY(ProtocolSwitch(Connection::Dcon) != 0);
    ProtocolInit();
}

void ConnectionTest::cleanup() {
    otherBus_.reset();
    mainBus_.reset();
}

void ConnectionTest::openCloseAndWhatTheySignal() {
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    line.setTimeout(50);
    QSignalSpy changed(&line, &Connection::stateChanged);
    QSignalSpy closing(&line, &Connection::aboutToClose);

    QCOMPARE(line.close(), 0); // nothing open: nothing to do, nothing signalled
    QCOMPARE(closing.size(), 0);
    QCOMPARE(line.open(), 0);
    QVERIFY(line.isOpen());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(NameAt(line.handle(), 1), QStringLiteral("OPXDISP"));

    QCOMPARE(line.close(), 0);
    QVERIFY(!line.isOpen());
    QCOMPARE(closing.size(), 1);
    QCOMPARE(changed.size(), 2);
}

void ConnectionTest::failedOpenLeavesTheLineClosed() {
    Connection line;
    line.setPort(3); // no such device
    line.setBaud(9600);
    QCOMPARE(line.open(), MODPROTO_OPEN_FAILED);
    QVERIFY(!line.isOpen());
    line.setPort(9);
    QCOMPARE(line.open(), MODPROTO_BAD_PORT_NUMBER);
    QCOMPARE(line.handle(), modproto_handle(0));
}

void ConnectionTest::openAtAnotherRateKeepsTheSelectedSpeed() {
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    QCOMPARE(line.openAt(19200), 0);
    QCOMPARE(line.baud(), 9600);
    QCOMPARE(NameAt(line.handle(), 2), QStringLiteral("QLEX-ADC")); // talks at 19200
    QCOMPARE(line.close(), 0);
}

void ConnectionTest::swapToAnotherLineAndBack() {
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    QCOMPARE(line.open(), 0);
    const Connection::LineSettings other{2, 19200, 50};
    QCOMPARE(line.swapTo(other), 0);
    QVERIFY(line.isSwapped());
    QCOMPARE(NameAt(line.handle(), 4), QStringLiteral("7024"));
    QCOMPARE(line.swapTo(other), MODPROTO_BAD_ARGUMENT); // one swap at a time

    QCOMPARE(line.swapBack(), 0);
    QVERIFY(!line.isSwapped());
    QVERIFY(line.isOpen());
    QCOMPARE(line.baud(), 9600);
    QCOMPARE(NameAt(line.handle(), 1), QStringLiteral("OPXDISP")); // the main line again
    QCOMPARE(line.swapBack(), 0);                                  // nothing swapped: nothing done
    QCOMPARE(line.close(), 0);
}

void ConnectionTest::swapBackWhenTheMainLineWasClosed() {
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    QCOMPARE(line.swapTo({2, 19200, 50}), 0);
    QVERIFY(line.isOpen());
    QCOMPARE(line.swapBack(), 0);
    QVERIFY(!line.isOpen()); // closed before, closed after
}

void ConnectionTest::failedSwapStillComesBack() {
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    QCOMPARE(line.open(), 0);
    QCOMPARE(line.swapTo({3, 19200, 50}), MODPROTO_OPEN_FAILED);
    QVERIFY(line.isSwapped());
    QVERIFY(!line.isOpen());
    QCOMPARE(line.swapBack(), 0);
    QVERIFY(line.isOpen());
    QCOMPARE(NameAt(line.handle(), 1), QStringLiteral("OPXDISP"));
    QCOMPARE(line.close(), 0);
}

void ConnectionTest::protocolSwitchReopensTheLine() {
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    QVERIFY(line.selectProtocol(Connection::Dcon));
    QSignalSpy switched(&line, &Connection::protocolSwitched);
    QList<int32_t> reports;
    const auto report = [&reports](int32_t code) { reports.append(code); };

    QVERIFY(line.switchProtocol(Connection::Modbus, report));
    QCOMPARE(line.protocol(), int(Connection::Modbus));
    QVERIFY(line.isOpen()); // opened on the new protocol, though it was closed
    QCOMPARE(switched.size(), 1);
    QVERIFY(reports.isEmpty());

    line.setPort(3); // the reopen fails: reported, the switch itself holds
    QVERIFY(line.switchProtocol(Connection::Dcon, report));
    QCOMPARE(line.protocol(), int(Connection::Dcon));
    QVERIFY(!line.isOpen());
    QCOMPARE(reports, QList<int32_t>{MODPROTO_OPEN_FAILED});
}

void ConnectionTest::pollerHasOneOwner() {
    Connection line;
    Poller poller(line);
    QObject first;
    QObject second;
    int firstTicks = 0;
    poller.start(&first, 5, [&firstTicks] { ++firstTicks; });
    QTRY_VERIFY(firstTicks > 0);
    QCOMPARE(poller.owner(), &first);

    poller.stop(&second); // not its poll: goes on
    QVERIFY(poller.isRunning());

    QSignalSpy stopped(&poller, &Poller::stopped);
    int secondTicks = 0;
    poller.start(&second, 5, [&secondTicks] { ++secondTicks; }); // takes over
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.at(0).at(0).value<QObject*>(), &first);
    const int frozen = firstTicks;
    QTRY_VERIFY(secondTicks > 0);
    QCOMPARE(firstTicks, frozen);

    poller.stop(&second);
    QVERIFY(!poller.isRunning());
    QCOMPARE(poller.owner(), nullptr);
}

void ConnectionTest::pollerStopsWhenTheLineCloses() {
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    QCOMPARE(line.open(), 0);
    Poller poller(line);
    QObject owner;
    modproto_handle seen = 0;
    poller.start(&owner, 5, [&] { seen = line.handle(); });
    QTRY_VERIFY(seen != 0);
    QCOMPARE(line.close(), 0);
    QVERIFY(!poller.isRunning());

    QCOMPARE(line.open(), 0);
    poller.start(&owner, 5, [] {});
    line.switchProtocol(Connection::Modbus, [](int32_t) {});
    QVERIFY(!poller.isRunning());
    line.close();

    {
        QObject shortLived;
        poller.start(&shortLived, 5, [] {});
    }
    QTRY_VERIFY(!poller.isRunning()); // an owner that is gone takes its poll with it
}

// A tick may put the next one off or suspend the poll; resume() brings it back
// at once, long before the interval.
void ConnectionTest::pollerDelaysAndSuspendsTicks() {
    Connection line;
    Poller poller(line);
    QObject owner;
    int ticks = 0;
    poller.start(&owner, 60000, [&] {
        ++ticks;
        if (ticks == 1) poller.delayNextTick(0);
        if (ticks == 2) poller.suspend();
    });
    poller.delayNextTick(0);
    QTRY_COMPARE(ticks, 2);
    QTest::qWait(50);
    QCOMPARE(ticks, 2); // suspended
    QVERIFY(poller.isRunning());
    QCOMPARE(poller.owner(), &owner);
    QCOMPARE(poller.interval(), 60000);
    poller.resume();
    QTRY_COMPARE(ticks, 3);

    poller.suspend();
    QSignalSpy stopped(&poller, &Poller::stopped);
    poller.stopAll(); // a suspended poll still stops
    QCOMPARE(stopped.size(), 1);
    QVERIFY(!poller.isRunning());
    poller.resume(); // nothing to resume
    QTest::qWait(20);
    QCOMPARE(ticks, 3);
}

// A tick that lets the window run (a message box) is not entered again.
void ConnectionTest::aTickNeverRunsInsideAnother() {
    Connection line;
    Poller poller(line);
    QObject owner;
    int ticks = 0;
    int depth = 0;
    int deepest = 0;
    poller.start(&owner, 0, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        if (ticks == 1) {
            QEventLoop box;
            QTimer::singleShot(50, &box, &QEventLoop::quit);
            box.exec();
        }
        --depth;
    });
    QTRY_VERIFY(ticks >= 3);
    QCOMPARE(deepest, 1);
    poller.stop(&owner);
}

void ConnectionTest::lineRunHoldsTheLineUntilItEnds_data() {
    QTest::addColumn<QString>("ending");
    for (const char* ending : {"stop", "line closed", "protocol switched", "another poll"})
        QTest::newRow(ending) << QString::fromLatin1(ending);
}

// Whatever ends a run ends it once, frees the line before it says so, and
// no step follows.
void ConnectionTest::lineRunHoldsTheLineUntilItEnds() {
    QFETCH(QString, ending);
    Connection line;
    line.setPort(1);
    line.setBaud(9600);
    QCOMPARE(line.open(), 0);
    Poller poller(line);
    QObject holder;
    QObject otherHolder;
    LineRun run(line, poller, &holder, nullptr);
    LineRun other(line, poller, &otherHolder, nullptr);
    QList<bool> busyAtEnd;
    connect(&run, &LineRun::ended, this, [&] { busyAtEnd << line.isBusy(); });
    int steps = 0;
    QVERIFY(run.start(0, [&] { ++steps; }));
    QCOMPARE(line.runOwner(), &holder);
    QVERIFY(!run.start(0, [] {}));   // running already
    QVERIFY(!other.start(0, [] {})); // the line is held
    QCOMPARE(poller.owner(), static_cast<QObject*>(&run));
    QTRY_VERIFY(steps >= 3);

    QObject pollOwner;
    if (ending == u"stop")
        run.stop();
    else if (ending == u"line closed")
        QCOMPARE(line.close(), 0);
    else if (ending == u"protocol switched")
        QVERIFY(line.switchProtocol(Connection::Modbus, [](int32_t) {}));
    else
        poller.start(&pollOwner, 1000, [] {});
    QVERIFY(!run.isRunning());
    QCOMPARE(busyAtEnd, QList<bool>{false});
    const int stepsAtEnd = steps;
    QTest::qWait(30);
    QCOMPARE(steps, stepsAtEnd);
    run.stop(); // ended already: nothing more
    QCOMPARE(busyAtEnd.size(), 1);
    QVERIFY(other.start(1000, [] {})); // the line is free for another holder
    other.stop();
    line.close();
}

void ConnectionTest::destroyedLineRunLetsTheLineGo() {
    Connection line;
    Poller poller(line);
    QObject holder;
    int ended = 0;
    {
        LineRun run(line, poller, &holder, nullptr);
        connect(&run, &LineRun::ended, this, [&] { ++ended; });
        QVERIFY(run.start(0, [] {}));
        QVERIFY(line.isBusy());
    }
    QVERIFY(!line.isBusy());
    QVERIFY(!poller.isRunning());
    QCOMPARE(ended, 0);
}

void ConnectionTest::runOwnershipIsExclusive() {
    Connection line;
    QSignalSpy busy(&line, &Connection::runChanged);
    QObject search;
    QObject scope;
    QVERIFY(line.beginRun(&search, Connection::Run::OpensAndCloses));
    QVERIFY(line.isLocked());
    QVERIFY(line.beginRun(&search, Connection::Run::OpensAndCloses)); // the owner may say it again
    QVERIFY(!line.beginRun(&scope));
    line.endRun(&scope); // not the owner: nothing
    QVERIFY(line.isBusy());
    line.endRun(&search);
    QVERIFY(!line.isBusy());
    QCOMPARE(busy.size(), 2);
    QVERIFY(line.beginRun(&scope));
    QVERIFY(line.isBusy());
    QVERIFY(!line.isLocked()); // an exchanging run leaves the line's controls alone
}

// While the search holds the line, the port panel and the protocol switch
// cannot pull it away; a module that is found ends the run.
void ConnectionTest::aRunningSearchDisablesLineControls() {
    GuiBench bench;
    bench.WriteSettings(
        SettingsLines({"Port=1", "Speed=5", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON"}));
    FmainPtr fmain = bench.Start();
    Control<QListWidget>(*fmain, "searchRateList")->item(4)->setCheckState(Qt::Checked);
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    QList<bool> openButtonEnabled;
    QList<bool> switchEnabled;
    const auto sample = [&] {
        openButtonEnabled.append(Control<QPushButton>(*fmain, "openButton")->isEnabled());
        switchEnabled.append(Control<QPushButton>(*fmain, "protocolSwitchButton")->isEnabled());
    };
    // Between the scan's probes, as the user would see the controls.
    connect(Control<QProgressBar>(*fmain, "searchProgress"), &QProgressBar::valueChanged, this,
            [&] {
                if (search.isScanning()) sample();
            });
    QTest::mouseClick(Control<QLabel>(*fmain, "searchStartLabel"), Qt::LeftButton);
    sample(); // the scan runs from timer ticks: it holds the line already
    QTRY_VERIFY_WITH_TIMEOUT(!search.isScanning(), 120000);
    QVERIFY(!openButtonEnabled.isEmpty());
    QVERIFY(!openButtonEnabled.contains(true));
    QVERIFY(!switchEnabled.contains(true));
    // The scan is over: the line is free again.
    QVERIFY(!fmain->connection().isBusy());
    QVERIFY(Control<QPushButton>(*fmain, "openButton")->isEnabled());
    QVERIFY(Control<QPushButton>(*fmain, "protocolSwitchButton")->isEnabled());
}

// A run that only exchanges (a polling loop) keeps the echo test away, but the
// user may still close the line, which tells the run to stop.
void ConnectionTest::anExchangingRunCanBeEndedByClosingTheLine() {
    GuiBench bench;
    bench.WriteSettings(
        SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=1", "SpeedI702x=1",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON"}));
    FmainPtr fmain = bench.Start();
    QVERIFY(fmain->connection().isOpen());
    QObject loop;
    QVERIFY(fmain->connection().beginRun(&loop));
    auto* openButton = Control<QPushButton>(*fmain, "openButton");
    QVERIFY(!Control<QPushButton>(*fmain, "echoButton")->isEnabled());
    QVERIFY(openButton->isEnabled());
    QVERIFY(Control<QPushButton>(*fmain, "protocolSwitchButton")->isEnabled());
    bool told = false;
    connect(&fmain->connection(), &Connection::aboutToClose, &loop, [&] {
        told = true;
        fmain->connection().endRun(&loop);
    });
    openButton->click();
    QVERIFY(told);
    QVERIFY(!fmain->connection().isOpen());
    QVERIFY(!fmain->connection().isBusy());
}

MODTEST_GUI_MAIN(ConnectionTest)
#include "connection_test.moc"
