// SPDX-License-Identifier: GPL-3.0-or-later
// A lost port: the simulated bus goes away while the program holds the line
// (as an unplugged adapter does). The program says so once, shows the port
// closed, ends the polling, and opens the port normally when the bus is back
// under the same name.
#include "gui_bench.h"
#include "line/result_messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <modsim/bus.h>

using namespace guitest;

class LostPortTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lostWhilePolling();
    void lostInAnUnreportedExchangeIsFoundByTheClose();
    void aLossFoundWhileTheProgramEndsShowsNoBox();

private:
    // The program on the bus (reached through a link, like a device name that
    // stays when the adapter comes back), the port open.
    FmainPtr StartOpen();
    // The bus goes away and an exchange the program does not report meets
    // the loss, as the search's probes do; its result.
    int32_t LoseInAnUnreportedExchange(MainWindow& fmain);
    void ExpectClosedAfterLoss(MainWindow& fmain);
    void ExpectReopens(MainWindow& fmain);

    QTemporaryDir linkDir_;
    std::unique_ptr<modsim::Bus> bus_;
    std::unique_ptr<GuiBench> bench_;
};

void LostPortTest::init() {
    modsim::BusOptions options;
    options.linkPath = (linkDir_.path() + QStringLiteral("/bus")).toStdString();
    bus_ = std::make_unique<modsim::Bus>(options);
    bus_->addModule("hmi@1");
    bus_->start();
    bench_ = std::make_unique<GuiBench>();
}

void LostPortTest::cleanup() {
    bench_.reset();
    bus_.reset();
}

FmainPtr LostPortTest::StartOpen() {
    bench_->WriteSettings(SettingsLines(
        {"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=1", "SpeedI702x=1", "PortTimeout=50",
         "PortTimeoutI702x=20", "Protocol=DCON", "COM1=" + linkDir_.path().toUtf8() + "/bus"}));
    FmainPtr fmain = bench_->Start();
    fmain->statusClearTimer()->stop();
    if (!fmain->connection().isOpen()) qFatal("the port did not open at start");
    return fmain;
}

int32_t LostPortTest::LoseInAnUnreportedExchange(MainWindow& fmain) {
    bus_->stop();
    char name[MODPROTO_TEXT_MAX] = {};
    int32_t result = -1;
    ReadModuleName(fmain.connection().handle(), 1, name, 0, &result);
    return result;
}

void LostPortTest::ExpectClosedAfterLoss(MainWindow& fmain) {
    QVERIFY(!fmain.connection().isOpen());
    QCOMPARE(bench_->Boxes.size(), 1);
    QVERIFY(bench_->Boxes[0].endsWith(u'|' + portLostMessage(QStringLiteral("COM1"))));
    QCOMPARE(Control<QPushButton>(fmain, "openButton")->text(), QStringLiteral("Открыть"));
    QVERIFY(!Shown(Control<QWidget>(fmain, "openMark")));
    QVERIFY(!Control<QPushButton>(fmain, "echoButton")->isEnabled());
    QVERIFY(!fmain.poller().isRunning());
    QVERIFY(!fmain.connection().isBusy());
}

void LostPortTest::ExpectReopens(MainWindow& fmain) {
    bus_->start(); // the adapter is back, under the same name
    Control<QPushButton>(fmain, "openButton")->click();
    QVERIFY(fmain.connection().isOpen());
    QCOMPARE(Control<QPushButton>(fmain, "openButton")->text(), QStringLiteral("Закрыть"));
    char name[MODPROTO_TEXT_MAX] = {};
    int32_t result = -1;
    ReadModuleName(fmain.connection().handle(), 1, name, 0, &result);
    QCOMPARE(result, 0);
    QCOMPARE(QByteArray(name), QByteArray("OPXDISP"));
    QCOMPARE(bench_->Boxes.size(), 1);
}

void LostPortTest::lostWhilePolling() {
    FmainPtr fmain = StartOpen();
    Selector(*fmain, "hmiModule")->setAddress(1);
    auto* start = Control<QPushButton>(*fmain, "startPollingButton");
    start->click();
    QVERIFY(fmain->poller().isRunning());
    bus_->setInputs(bus_->find(1), 0x5A);
    QTRY_VERIFY(!Control<QLineEdit>(*fmain, "inputBitsEdit")->text().isEmpty()); // polls answer

    bus_->stop(); // unplugged
    QTRY_VERIFY(!fmain->connection().isOpen());
    ExpectClosedAfterLoss(*fmain);
    QVERIFY(start->isEnabled());
    QVERIFY(!Control<QPushButton>(*fmain, "stopPollingButton")->isEnabled());

    ExpectReopens(*fmain);
}

// The loss met by an exchange whose result is not reported (as the search's
// probes are not): the next close finds the port gone. The same message as
// any loss, and no "Ошибка при закрытии порта".
void LostPortTest::lostInAnUnreportedExchangeIsFoundByTheClose() {
    FmainPtr fmain = StartOpen();
    QCOMPARE(LoseInAnUnreportedExchange(*fmain), MODPROTO_PORT_NOT_OPEN);
    QVERIFY(fmain->connection().isOpen()); // nobody told the program yet

    Control<QPushButton>(*fmain, "openButton")->click();
    ExpectClosedAfterLoss(*fmain);
    QVERIFY(fmain->statusBar()->currentMessage().isEmpty());

    ExpectReopens(*fmain);
}

void LostPortTest::aLossFoundWhileTheProgramEndsShowsNoBox() {
    FmainPtr fmain = StartOpen();
    QCOMPARE(LoseInAnUnreportedExchange(*fmain), MODPROTO_PORT_NOT_OPEN);
    fmain.reset(); // the window closes, and with it the port
    QVERIFY(bench_->Boxes.isEmpty());
}

MODTEST_GUI_MAIN(LostPortTest)
#include "lost_port_test.moc"
