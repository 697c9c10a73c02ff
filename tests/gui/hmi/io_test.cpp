// SPDX-License-Identifier: GPL-3.0-or-later
// The panel page's discrete I/O polling and its other functions against a
// simulated panel, under DCON and MODBUS: lamps and switches per
// configuration, every way the polling ends, address and rate change and read
// back, synchronized sample, buzzer, key buffer, LED, the keyboard test's
// tab; what a missing panel gives.
#include "controls/updown.h"
#include "hmi_bench.h"
#include "panels/hmi/discrete_io_box.h"
#include "panels/kbd_page.h"
#include "panels/main_page.h"
#include "settings/strict_int.h"
#include "text_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

using namespace hmitest;

namespace {

// Builds the object name from kind and index, e.g. "inputLamp" and 3 give "inputLamp3".
QToolButton* Lamp(PanelBench& bench, const char* kind, int i) {
    return bench.control<QToolButton>(QStringLiteral("%1%2").arg(kind).arg(i).toLatin1());
}

// Bit i set when lamp i of `kind` is enabled.
int EnabledLamps(PanelBench& bench, const char* kind) {
    // Example: if only lamps 0 to 3 are enabled, the loop sets bits 0 to 3 and returns 0x0F.
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        if (Lamp(bench, kind, i)->isEnabled()) mask |= 1 << i;
    return mask;
}

// Polling ended and the page is idle again: the line free, every lamp off.
void VerifyIdle(PanelBench& bench) {
    QVERIFY(!bench.page().discreteIoBox()->isPolling());
    QVERIFY(bench.control<QPushButton>("startPollingButton")->isEnabled());
    QVERIFY(!bench.control<QPushButton>("stopPollingButton")->isEnabled());
    QVERIFY(!Shown(bench.control<QToolButton>("pollingMark")));
    // A busy connection would mean the page still held the line after polling.
    QVERIFY(!bench.fmain().connection().isBusy());
    for (const char* kind : {"inputLamp", "outputSwitch"}) {
        QCOMPARE(EnabledLamps(bench, kind), 0);
        for (int i = 0; i < 8; ++i) {
            QVERIFY(!Lamp(bench, kind, i)->isChecked());
            // While polling, an output switch shows its index as a tooltip; when idle, every
            // tooltip must be empty again.
            QCOMPARE(Lamp(bench, kind, i)->toolTip(), QString());
        }
    }
}

void StartPolling(PanelBench& bench) {
    bench.control<QPushButton>("startPollingButton")->click();
    // Checked straight after the click, so starting must turn polling on without waiting for an
    // event.
    QVERIFY(bench.page().discreteIoBox()->isPolling());
}

} // namespace

class IoTest : public QObject {
    Q_OBJECT
private slots:
    void pollingSendsSwitchesAndShowsInputs_data() { AddProtocolRows(); }
    void pollingSendsSwitchesAndShowsInputs();
    void configurationDecidesWhichLampsAreUsable_data();
    void configurationDecidesWhichLampsAreUsable();
    void pollingEnds_data();
    void pollingEnds();
    void pollingGoesOnWhenThePageIsLeft();
    void lampsStayInPlaceWhenPollingStartsAndStops();
    void addressAndRateChangeTakeEffectAfterRestart_data() { AddProtocolRows(); }
    void addressAndRateChangeTakeEffectAfterRestart();
    void sampleBuzzerKeysAndLed_data() { AddProtocolRows(); }
    void sampleBuzzerKeysAndLed();
    void keyboardTestOpensForThisPanel();
    void factoryModeConfigurationSave();
    void missingPanel();
};

void IoTest::pollingSendsSwitchesAndShowsInputs() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    StartPolling(bench);
    QVERIFY(!bench.control<QPushButton>("startPollingButton")->isEnabled());
    QVERIFY(bench.control<QPushButton>("stopPollingButton")->isEnabled());
    QVERIFY(Shown(bench.control<QToolButton>("pollingMark")));
    // Switch 6's tooltip is "6", its index, shown only while polling runs.
    QCOMPARE(Lamp(bench, "outputSwitch", 6)->toolTip(), QStringLiteral("6"));
    // The page holds the line: another page's exchange waits, this page's do
    // not; switching the protocol stays possible and ends the poll.
    QVERIFY(bench.fmain().connection().isBusy());
    // The echo button, another page's function, is disabled while this page holds the line.
    QVERIFY(!Control<QPushButton>(bench.fmain(), "echoButton")->isEnabled());
    QVERIFY(Control<QPushButton>(bench.fmain(), "protocolSwitchButton")->isEnabled());
    // The LCD line edit belongs to the polling page, so its write reaches the panel during the
    // poll.
    bench.control<QLineEdit>("lcdLineEdit0")->setText(QStringLiteral("Poll"));
    QCOMPARE(bench.lcdLine(0).substr(0, 4), std::string("Poll"));

    // Switch 5 clears bit 5 of the starting 0xFF, giving output bits 0xDF (0xFF minus 0x20).
    Lamp(bench, "outputSwitch", 5)->click();
    // MODBUS takes the four outputs from the high nibble.
    QTRY_COMPARE(bench.panel().outputs, bench.modbus() ? 0x0Du : 0xDFu);
    QCOMPARE(bench.page().panelState().outputBits, uint8_t(0xDF));
    // mixedIo 1 is the starting four-inputs-four-outputs configuration (see the "4 and 4" row).
    QCOMPARE(bench.page().panelState().mixedIo, uint8_t(1));
    // Inputs 0xFE have only bit 0 clear, and only lamp 0 ends up checked: a lamp is checked when
    // its input bit is 0.
    bench.bus().setInputs(bench.panelId(), 0xFE);
    QTRY_COMPARE(bench.control<QLineEdit>("inputBitsEdit")->text(), QStringLiteral("FE"));
    QCOMPARE(bench.page().panelState().inputBits, uint8_t(0xFE));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Lamp(bench, "inputLamp", i)->isChecked(), i == 0);

    bench.control<QPushButton>("stopPollingButton")->click();
    VerifyIdle(bench);
    // Stopping also stops the main window's shared poller, not just the page's flag.
    QVERIFY(!bench.fmain().poller().isRunning());
    QVERIFY(Control<QPushButton>(bench.fmain(), "protocolSwitchButton")->isEnabled());
    QVERIFY(bench.reports().isEmpty());
}

void IoTest::configurationDecidesWhichLampsAreUsable_data() {
    QTest::addColumn<int>("down");      // clicks on the configuration's down arrow
    QTest::addColumn<QString>("name");  // the configuration shown
    QTest::addColumn<int>("inputs");    // usable input lamps
    QTest::addColumn<int>("outputs");   // usable output switches
    QTest::addColumn<int>("pressed");   // the switch pressed, -1 none
    QTest::addColumn<uint32_t>("sent"); // the outputs the panel then holds
    // Each row's masks follow its configuration; e.g. "4 and 4": inputs 0x0F are lamps 0-3,
    // outputs 0xF0 are switches 4-7, and pressing switch 7 clears bit 7 of 0xFF, giving 0x7F.
    QTest::newRow("8 inputs") << 2 << QStringLiteral("8 Вх") << 0xFF << 0 << -1 << 0xFFu;
    // With eight outputs, pressing switch 0 clears bit 0: 0xFF becomes 0xFE.
    QTest::newRow("8 outputs") << 1 << QStringLiteral("8 Вых") << 0 << 0xFF << 0 << 0xFEu;
    QTest::newRow("4 and 4") << 0 << QStringLiteral("4Вх,4Вых") << 0x0F << 0xF0 << 7 << 0x7Fu;
}

void IoTest::configurationDecidesWhichLampsAreUsable() {
    QFETCH(int, down);
    QFETCH(QString, name);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QFETCH(int, pressed);
    QFETCH(uint32_t, sent);
    PanelBench bench(Protocol::Dcon);
    for (int i = 0; i < down; ++i)
        bench.control<UpDown>("ioConfigArrows")->stepDown();
    QCOMPARE(bench.control<QLineEdit>("ioConfigEdit")->text(), name);
    StartPolling(bench);
    QCOMPARE(EnabledLamps(bench, "inputLamp"), inputs);
    QCOMPARE(EnabledLamps(bench, "outputSwitch"), outputs);
    // mixedIo is 1 only for the mixed configuration, i.e. zero steps down.
    QCOMPARE(bench.page().panelState().mixedIo, uint8_t(down == 0 ? 1 : 0));
    if (pressed >= 0) Lamp(bench, "outputSwitch", pressed)->click();
    // QTRY because the switch's bit reaches the panel only on a later poll; with no switch pressed
    // the panel keeps 0xFF.
    QTRY_COMPARE(bench.panel().outputs, sent);
    bench.control<QPushButton>("stopPollingButton")->click();
    VerifyIdle(bench);
}

void IoTest::pollingEnds_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"line closed", "protocol switched", "another poll", "window closed"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

// However the polling ends, it ends at once and cleanly: the page idle, the
// line free, and no exchange afterwards (a stale handle would show as
// "Порт не открыт ").
void IoTest::pollingEnds() {
    QFETCH(QString, how);
    PanelBench bench(Protocol::Dcon);
    StartPolling(bench);
    // Waiting for at least one answered request makes sure the poll is really exchanging before it
    // is ended.
    QTRY_VERIFY(bench.panel().requestsAnswered > 0);
    // A second owner, so the poller can be taken over by someone other than the page.
    QObject otherOwner;
    if (how == "line closed") {
        QCOMPARE(bench.fmain().connection().close(), 0);
    } else if (how == "protocol switched") {
        bench.fmain().switchProtocol();
    } else if (how == "another poll") {
        // A poll for another owner, with a 1000 ms interval and an empty callback, replaces the
        // page's poll.
        bench.fmain().poller().start(&otherOwner, 1000, [] {});
    } else {
        // Closing the window is checked separately: the page's flags, a free line and a zero
        // handle, then an early return without the idle and wait checks.
        bench.fmain().close();
        QVERIFY(!bench.page().discreteIoBox()->isPolling());
        QVERIFY(!bench.fmain().connection().isBusy());
        QCOMPARE(bench.fmain().connection().handle(), modproto_handle(0));
        return;
    }
    VerifyIdle(bench);
    const unsigned answered = bench.panel().requestsAnswered;
    // If the answered count stays the same over 400 ms, no exchange happened after the poll ended.
    QTest::qWait(400);
    QCOMPARE(bench.panel().requestsAnswered, answered);
    QCOMPARE(bench.reportsOf(MODPROTO_PORT_NOT_OPEN), 0);
}

// Leaving the page leaves the polling running.
void IoTest::pollingGoesOnWhenThePageIsLeft() {
    PanelBench bench(Protocol::Dcon);
    auto* tabs = Control<QTabWidget>(bench.fmain(), "pageTabs");
    tabs->setCurrentWidget(&bench.page());
    StartPolling(bench);
    tabs->setCurrentWidget(bench.fmain().page<MainPage>());
    bench.bus().setInputs(bench.panelId(), 0x7F);
    QTRY_COMPARE(bench.control<QLineEdit>("inputBitsEdit")->text(), QStringLiteral("7F"));
    QVERIFY(bench.page().discreteIoBox()->isPolling());
}

// Where each lamp sits on the page, once the page has been laid out again.
QList<QPoint> LampPlaces(PanelBench& bench) {
    // Lets pending layout events run, so the positions reflect the page as it is now.
    QApplication::processEvents();
    QList<QPoint> places;
    for (const char* kind : {"inputLamp", "outputSwitch"})
        for (int i = 0; i < 8; ++i)
            places << Lamp(bench, kind, i)->mapTo(&bench.page(), QPoint());
    return places;
}

// The polling mark appears beside the lamps without moving them.
void IoTest::lampsStayInPlaceWhenPollingStartsAndStops() {
    PanelBench bench(Protocol::Dcon);
    Control<QTabWidget>(bench.fmain(), "pageTabs")->setCurrentWidget(&bench.page());
    const QList<QPoint> idle = LampPlaces(bench);
    StartPolling(bench);
    QVERIFY(Shown(bench.control<QToolButton>("pollingMark")));
    QCOMPARE(LampPlaces(bench), idle);
    bench.control<QPushButton>("stopPollingButton")->click();
    VerifyIdle(bench);
    QCOMPARE(LampPlaces(bench), idle);
}

void IoTest::addressAndRateChangeTakeEffectAfterRestart() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    const bool modbus = bench.modbus();
    auto* readButton = bench.control<QPushButton>("hmiReadConfigButton");
    readButton->click();
    // Before any change, the DCON panel reports address 01 at 9600 and the MODBUS panel 07 at
    // 19200, without checksum.
    QCOMPARE(bench.control<QLineEdit>("hmiReportedAddressEdit")->text(),
             modbus ? QStringLiteral("07") : QStringLiteral("01"));
    QCOMPARE(bench.control<QLineEdit>("hmiReportedBaudEdit")->text(),
             modbus ? QStringLiteral("19200") : QStringLiteral("9600"));
    QVERIFY(!bench.control<QCheckBox>("reportedChecksumBox")->isChecked());
    QVERIFY(Shown(bench.control<QToolButton>("hmiReadConfigMark")));

    // A rate that is not a number: the conversion box, nothing sent.
    auto* baud = bench.control<QLineEdit>("hmiNewBaudEdit");
    // The new-rate edit starts at 300.
    QCOMPARE(baud->text(), QStringLiteral("300"));
    // The letters O make "96OO" fail to convert, so a box appears and nothing is written.
    baud->setText(QStringLiteral("96OO"));
    bench.control<QPushButton>("hmiChangeAddressButton")->click();
    QCOMPARE(bench.boxes(), QStringList{"modtest|" + conversionErrorText("96OO")});
    // Stored settings equal to the active ones show nothing was written.
    QCOMPARE(bench.panel().stored, bench.panel().active);

    // DCON: address 5 at 19200 bit/s with checksum; MODBUS: address 9 at 9600.
    const uint8_t newAddress = modbus ? 9 : 5;
    // newAddress steps up reach newAddress, so the new-address selector starts at zero.
    for (int i = 0; i < newAddress; ++i)
        Selector(bench.fmain(), "hmiNewAddressSelector")->addressArrows()->stepUp();
    // From 300, four steps give 9600 and five give 19200.
    for (int i = 0; i < (modbus ? 4 : 5); ++i)
        bench.control<UpDown>("hmiNewBaudArrows")->stepUp();
    QCOMPARE(baud->text(), modbus ? QStringLiteral("9600") : QStringLiteral("19200"));
    if (!modbus) bench.control<QCheckBox>("hmiNewChecksumBox")->click();
    bench.control<QPushButton>("hmiChangeAddressButton")->click();
    // The panel only keeps the new settings (the restart-needed status) and still answers with the
    // old ones until the restart.
    QVERIFY(bench.statusShows(MODPROTO_RESTART_NEEDED));
    QVERIFY(Shown(bench.control<QToolButton>("hmiChangeAddressMark")));
    const modsim::LineSettings stored{newAddress, modbus ? 9600 : 19200, !modbus};
    QCOMPARE(bench.panel().stored, stored);
    // The panel selector keeps the old address, since the panel has not restarted yet.
    QCOMPARE(Selector(bench.fmain(), "hmiModule")->address(), bench.address());
    // The general functions take the checksum setting, and show it.
    ModuleSelector* general = Selector(bench.fmain(), "generalModule");
    QCOMPARE(general->checksum(), uint8_t(modbus ? 0 : 1));
    QCOMPARE(general->checksumBox()->isChecked(), !modbus);

    // Restarted, the panel answers at its new address and rate.
    bench.bus().restartModule(bench.panelId());
    bench.fmain().connection().close();
    bench.fmain().connection().setBaud(stored.baud);
    QCOMPARE(bench.fmain().connection().open(), 0);
    Selector(bench.fmain(), "hmiModule")->setAddress(newAddress);
    Selector(bench.fmain(), "hmiModule")->setChecksum(modbus ? 0 : 1);
    // Cleared so that the empty-status check at the end concerns only this read.
    bench.clearStatus();
    readButton->click();
    QCOMPARE(bench.control<QLineEdit>("hmiReportedAddressEdit")->text(), hexText(newAddress, 2));
    QCOMPARE(bench.control<QLineEdit>("hmiReportedBaudEdit")->text(), QString::number(stored.baud));
    QCOMPARE(bench.control<QCheckBox>("reportedChecksumBox")->isChecked(), !modbus);
    QCOMPARE(bench.status(), QString());
}

void IoTest::sampleBuzzerKeysAndLed() {
    QFETCH(Protocol, protocol);
    PanelBench bench(protocol);
    const bool modbus = bench.modbus();
    const auto click = [&](const char* name) { bench.control<QAbstractButton>(name)->click(); };
    // The status is cleared after each check, so the next check sees only its own report.
    const auto reportedUnsupported = [&] {
        const bool shown = bench.statusShows(MODPROTO_NOT_SUPPORTED);
        bench.clearStatus();
        return shown;
    };

    // The sample is taken by a broadcast of the general functions.
    bench.bus().setInputs(bench.panelId(), 0xA5);
    int32_t result = -1;
    SynchroniseSample(bench.fmain().connection().handle(), 0, &result);
    // settle lets the simulated bus finish the broadcast before the sample is read.
    bench.bus().settle();
    click("readSampleButton");
    // Under MODBUS the sample read is not supported: no mark, only the report.
    QCOMPARE(Shown(bench.control<QToolButton>("sampleMark")), !modbus);
    if (modbus)
        QVERIFY(reportedUnsupported());
    else
        QCOMPARE(bench.control<QLineEdit>("sampleEdit")->text(), QStringLiteral("A5"));

    auto* buzzerMark = bench.control<QToolButton>("hmiBuzzerMark");
    click("hmiBeepButton");
    // The frequency edit's starting value gives tone 1000.
    QCOMPARE(bench.panel().buzzerTone, uint16_t(1000));
    QVERIFY(Shown(buzzerMark));
    bench.bus().pressKey(bench.panelId(), 7);
    click("hmiBuzzerResetButton"); // empties the key buffer, then silence
    QCOMPARE(bench.panel().buzzerTone, uint16_t(0));
    QVERIFY(bench.panel().keys.empty());
    // The reset also shows the buzzer mark, like a beep.
    QVERIFY(Shown(buzzerMark));
    auto* frequency = bench.control<QLineEdit>("hmiBuzzerFrequencyEdit");
    frequency->setText(QStringLiteral("1k"));
    click("hmiBeepButton");
    // "1k" does not convert, so a conversion box appears.
    QCOMPARE(bench.boxes(), QStringList{"modtest|" + conversionErrorText("1k")});
    frequency->clear();
    // With the edit empty there is nothing to send: the mark is hidden and the tone stays 0.
    click("hmiBeepButton"); // nothing to send
    QVERIFY(!Shown(buzzerMark));
    QCOMPARE(bench.panel().buzzerTone, uint16_t(0));
    click("hmiKeyBeepBox");
    QVERIFY(bench.panel().keyBeep);
    QVERIFY(Shown(buzzerMark));

    click("hmiExtendedKeyBufferBox");
    if (modbus)
        QVERIFY(reportedUnsupported());
    else
        QVERIFY(bench.panel().extendedKeyBuffer);
    click("userLedBox");
    QVERIFY(bench.panel().userLed);
    click("userLedBox");
    QVERIFY(!bench.panel().userLed);
    // Earlier reports were cleared, so an empty status here means the LED toggles reported
    // nothing.
    QCOMPARE(bench.status(), QString());
}

void IoTest::keyboardTestOpensForThisPanel() {
    PanelBench bench(Protocol::Dcon);
    // Address 0x1C and checksum 1 set here must carry over to the keyboard test's selector.
    Selector(bench.fmain(), "hmiModule")->setAddress(0x1C);
    Selector(bench.fmain(), "hmiModule")->setChecksum(1);
    bench.control<QPushButton>("hmiKeyboardTestButton")->click();
    auto* tabs = Control<QTabWidget>(bench.fmain(), "pageTabs");
    KbdPage* keyboardTest = bench.fmain().page<KbdPage>();
    QCOMPARE(tabs->currentWidget(), keyboardTest);
    QVERIFY(tabs->isTabVisible(tabs->indexOf(keyboardTest)));
    ModuleSelector* selector = Selector(bench.fmain(), "keyboardTestModule");
    // The address appears as two hex digits, "1C".
    QCOMPARE(selector->addressEdit()->text(), QStringLiteral("1C"));
    QCOMPARE(selector->address(), 0x1C);
    QCOMPARE(selector->checksum(), 1);
}

void IoTest::factoryModeConfigurationSave() {
    PanelBench bench(Protocol::Dcon);
    auto* save = bench.control<QPushButton>("saveIoConfigButton");
    // Saving the configuration is possible only in factory mode.
    QVERIFY(!save->isEnabled());
    bench.page().enterFactoryMode();
    QVERIFY(save->isEnabled());
    auto* mark = bench.control<QToolButton>("ioConfigMark");
    mark->show();
    save->click(); // the panel has no command for it
    QVERIFY(bench.statusShows(MODPROTO_NOT_SUPPORTED));
    QVERIFY(!Shown(mark));
}

void IoTest::missingPanel() {
    PanelBench bench(Protocol::Dcon, false);
    StartPolling(bench);
    // The first poll's failure comes asynchronously, so QTRY waits for the polling to stop by
    // itself.
    QTRY_VERIFY(!bench.page().discreteIoBox()->isPolling()); // the first poll fails
    VerifyIdle(bench);
    QCOMPARE(bench.reportsOf(MODPROTO_NO_REPLY), 1);

    // Each function's button and the mark its failure must hide.
    struct Case {
        const char* button;
        const char* mark; // "" when the function has none
    };
    for (const Case& c :
         {Case{"hmiChangeAddressButton", "hmiChangeAddressMark"},
          Case{"hmiReadConfigButton", "hmiReadConfigMark"}, Case{"readSampleButton", "sampleMark"},
          Case{"hmiBeepButton", "hmiBuzzerMark"}, Case{"hmiBuzzerResetButton", "hmiBuzzerMark"},
          Case{"hmiKeyBeepBox", "hmiBuzzerMark"}, Case{"hmiExtendedKeyBufferBox", ""},
          Case{"userLedBox", ""}}) {
        const int reports = bench.reportsOf(MODPROTO_NO_REPLY);
        // An empty mark name gives nullptr, and the mark checks are skipped.
        QToolButton* mark = *c.mark ? bench.control<QToolButton>(c.mark) : nullptr;
        if (mark) mark->show();
        bench.control<QAbstractButton>(c.button)->click();
        // Every function gives exactly one no-reply report; the button name is the failure
        // message.
        QVERIFY2(bench.reportsOf(MODPROTO_NO_REPLY) == reports + 1, c.button);
        if (mark) QVERIFY2(!Shown(mark), c.button);
    }
}

MODTEST_GUI_MAIN(IoTest)
#include "io_test.moc"
