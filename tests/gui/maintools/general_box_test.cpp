// SPDX-License-Identifier: GPL-3.0-or-later
// The general functions against simulated modules: the configuration read,
// the watchdog's time-out, status and test, start and safe values, the
// synchronised sampling and host-alive broadcasts, and how failures show.
#include "controls/gauge.h"
#include "main_tools_bench.h"
#include "settings/strict_int.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace guitest;

namespace {

// Status bar texts compared exactly, including the trailing space of the second.
const QString kNoReply = QStringLiteral("Ошибка при чтении порта");
const QString kPortNotOpen = QStringLiteral("Порт не открыт ");

// Looks up a control of the bench's tool box by object name and type.
QLineEdit* Edit(MainToolsBench& bench, const char* name) {
    return bench.control<QLineEdit>(name);
}

QToolButton* Button(MainToolsBench& bench, const char* name) {
    return bench.control<QToolButton>(name);
}

// Reads the time-out (which makes the enabled indicator usable), sets the
// indicator and the edits, and sends them.
void SetWatchdog(MainToolsBench& bench, bool enabled, const QString& seconds,
                 const QString& tenths) {
    bench.click("readTimeoutButton");
    Button(bench, "watchdogEnabledIndicator")->setChecked(enabled);
    Edit(bench, "watchdogSecondsEdit")->setText(seconds);
    Edit(bench, "watchdogTenthsEdit")->setText(tenths);
    // The edits are sent as they stand. The set button may then rewrite them to the values the
    // module can hold, which the tests read back.
    bench.click("setTimeoutButton");
}

// Sets the panel's outputs over the program's own line.
void SetPanelOutputs(MainToolsBench& bench, uint8_t bits) {
    int32_t result = -1;
    // Drives the panel's outputs at address 1 through the library call on the program's own
    // connection, bypassing the tool box. The save buttons then store whatever the module
    // currently outputs. The test requires a result of 0.
    HMISetDO(bench.fmain().connection().handle(), 1, bits, 0, 0, &result);
    QCOMPARE(result, 0);
}

} // namespace

class GeneralBoxTest : public QObject {
    Q_OBJECT
private slots:
    void readConfigShowsTheModuleType_data();
    void readConfigShowsTheModuleType();
    void setTimeoutSendsWhatTheModuleCanHold_data();
    void setTimeoutSendsWhatTheModuleCanHold();
    void setTimeoutRefusesANonNumber();
    void modbusTimeoutTakesEffectAfterARestart();
    void watchdogArmedTripsDuringTheTest();
    void testOfADisabledWatchdogStartsNothing();
    void watchdogTestStopsWhenTheLineCloses();
    void startAndSafeValuesStoreThePresentOutputs_data();
    void startAndSafeValuesStoreThePresentOutputs();
    void synchronisedSampling_data();
    void synchronisedSampling();
    void hostAliveOnceAndRepeated();
    void failuresAreReportedAndHideTheMarks_data();
    void failuresAreReportedAndHideTheMarks();
};

// Each row names a simulated module as "type@address" with optional flags, the line's protocol,
// the checksum setting, and the expected type, speed and checksum text. The dac shows "UFO" and a
// MODBUS panel "MHMI".
void GeneralBoxTest::readConfigShowsTheModuleType_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<QString>("text"); // empty: the read fails
    QTest::newRow("panel") << "hmi@1" << QByteArray("DCON") << false << "HMI, 9600, NOCRC.";
    QTest::newRow("keypad") << "keys@1" << QByteArray("DCON") << false << "HMI, 9600, NOCRC.";
    QTest::newRow("analog, checksum")
        << "adc@1,crc" << QByteArray("DCON") << true << "ADC, 9600, CRC.";
    QTest::newRow("discrete") << "dio@1" << QByteArray("DCON") << false << "DIO, 9600, NOCRC.";
    QTest::newRow("other type") << "dac@1" << QByteArray("DCON") << false << "UFO, 9600, NOCRC.";
    QTest::newRow("MODBUS panel") << "hmi@1,modbus" << QByteArray("MODBUS") << false
                                  << "MHMI, 9600, NOCRC.";
    // The only module sits at address 2, so the read gets no reply and the edit is expected to be
    // empty.
    QTest::newRow("no module") << "hmi@2" << QByteArray("DCON") << false << "";
}

void GeneralBoxTest::readConfigShowsTheModuleType() {
    QFETCH(QString, module);
    QFETCH(QByteArray, protocol);
    QFETCH(bool, checksum);
    QFETCH(QString, text);
    MainToolsBench bench({module}, protocol);
    Selector(bench.fmain(), "generalModule")->setChecksum(checksum ? 1 : 0);
    // A stale text goes in first, so a failed read is seen to clear the edit rather than leave the
    // old text.
    Edit(bench, "configEdit")->setText(QStringLiteral("old"));
    bench.click("readConfigButton");
    QCOMPARE(Edit(bench, "configEdit")->text(), text);
    // The mark beside the edit shows only on success, when the status bar stays empty; on failure
    // the status bar shows the no-reply text.
    QCOMPARE(Shown(Button(bench, "configMark")), !text.isEmpty());
    QCOMPARE(bench.statusMessage(), text.isEmpty() ? kNoReply : QString());
}

// The sent value always equals the shown seconds times ten plus the shown tenths. With 25 seconds
// the tenths cap at 5, so "30","7" and "25","9" both send 255. "12","12" caps the tenths at 9 and
// sends 129, and "281","3" shows 25 and 3 and sends 253.
void GeneralBoxTest::setTimeoutSendsWhatTheModuleCanHold_data() {
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("tenths");
    QTest::addColumn<int>("sent"); // tenths of a second
    QTest::addColumn<QString>("secondsShown");
    QTest::addColumn<QString>("tenthsShown");
    QTest::newRow("in range") << "2"
                              << "5" << 25 << "2"
                              << "5";
    QTest::newRow("seconds above 25") << "30"
                                      << "7" << 255 << "25"
                                      << "5";
    QTest::newRow("tenths above 9") << "12"
                                    << "12" << 129 << "12"
                                    << "9";
    QTest::newRow("25.9") << "25"
                          << "9" << 255 << "25"
                          << "5";
    QTest::newRow("a byte of 281") << "281"
                                   << "3" << 253 << "25"
                                   << "3";
    QTest::newRow("negative") << "-1"
                              << "0" << 250 << "25"
                              << "0";
}

void GeneralBoxTest::setTimeoutSendsWhatTheModuleCanHold() {
    QFETCH(QString, seconds);
    QFETCH(QString, tenths);
    QFETCH(int, sent);
    QFETCH(QString, secondsShown);
    QFETCH(QString, tenthsShown);
    MainToolsBench bench({"hmi@1"});
    // Address 1 is set explicitly; the watchdog address edit then shows it with two digits as
    // "01".
    Selector(bench.fmain(), "generalModule")->setAddress(1);
    SetWatchdog(bench, true, seconds, tenths);
    QCOMPARE(int(bench.module().watchdogTimeout), sent);
    QVERIFY(bench.module().watchdogEnabled);
    QCOMPARE(Edit(bench, "watchdogSecondsEdit")->text(), secondsShown);
    QCOMPARE(Edit(bench, "watchdogTenthsEdit")->text(), tenthsShown);
    QVERIFY(Shown(Button(bench, "timeoutMark")));
    QCOMPARE(Edit(bench, "watchdogAddressEdit")->text(), QStringLiteral("01"));
    QCOMPARE(bench.statusMessage(), QString());

    // Sending with the indicator unchecked disables the watchdog while still storing 1.0 seconds
    // as 10 tenths.
    SetWatchdog(bench, false, QStringLiteral("1"), QStringLiteral("0")); // and off again
    QCOMPARE(int(bench.module().watchdogTimeout), 10);
    QVERIFY(!bench.module().watchdogEnabled);
}

// A non-number in the seconds gives exactly one message box, ending with the conversion error for
// "x".
void GeneralBoxTest::setTimeoutRefusesANonNumber() {
    MainToolsBench bench({"hmi@1"});
    SetWatchdog(bench, true, QStringLiteral("x"), QStringLiteral("1"));
    QCOMPARE(bench.boxes().size(), 1);
    QVERIFY(bench.boxes().last().endsWith(conversionErrorText(QStringLiteral("x"))));
    // The seconds were cut before the tenths turned out not to be a number:
    // the cut stays, nothing is sent.
    SetWatchdog(bench, true, QStringLiteral("40"), QStringLiteral("1.5"));
    QCOMPARE(bench.boxes().size(), 2);
    QCOMPARE(Edit(bench, "watchdogSecondsEdit")->text(), QStringLiteral("25"));
    // Neither attempt sent anything, so the module still holds its initial 0 and stays disabled.
    QCOMPARE(int(bench.module().watchdogTimeout), 0);
    QVERIFY(!bench.module().watchdogEnabled);
}

// A MODBUS panel stores the time-out and applies it at its next start; the
// program shows success and says a restart is needed.
void GeneralBoxTest::modbusTimeoutTakesEffectAfterARestart() {
    // The stored values, not the running ones, receive the time-out: 3 seconds and 5 tenths are
    // stored as 35.
    MainToolsBench bench({"hmi@1,modbus"}, "MODBUS");
    SetWatchdog(bench, true, QStringLiteral("3"), QStringLiteral("5"));
    QVERIFY(Shown(Button(bench, "timeoutMark")));
    QCOMPARE(bench.statusMessage(),
             QStringLiteral("Необходимо перезагрузить модуль , чтобы изменения вступили в силу!"));
    QCOMPARE(int(bench.module().storedWatchdogTimeout), 35);
    QVERIFY(bench.module().storedWatchdogEnabled);
    QCOMPARE(Edit(bench, "watchdogSecondsEdit")->text(), QStringLiteral("3"));
}

// The whole watchdog story on one module: its status lit while it holds, the
// time-out armed, a test during which the program stays silent until the
// module trips (the bar yellow for the last tenth, red at the trip), the
// status read showing the trip and the reset clearing it.
void GeneralBoxTest::watchdogArmedTripsDuringTheTest() {
    MainToolsBench bench({"hmi@1"});
    // The status indicator starts disabled and becomes usable only once a read gives it a known
    // state. It is checked while the module has not tripped.
    QToolButton* status = Button(bench, "statusIndicator");
    QVERIFY(!status->isEnabled());
    bench.click("readStatusButton");
    QVERIFY(status->isEnabled());
    QVERIFY(status->isChecked());
    QVERIFY(Shown(Button(bench, "statusMark")));

    bench.click("readTimeoutButton");
    QVERIFY(Button(bench, "watchdogEnabledIndicator")->isEnabled());
    QVERIFY(!Button(bench, "watchdogEnabledIndicator")->isChecked());
    SetWatchdog(bench, true, QStringLiteral("3"), QStringLiteral("0"));
    QVERIFY(bench.module().watchdogEnabled);

    auto* gauge = bench.control<Gauge>("watchdogTestGauge");
    auto* clock = bench.control<QTimer>("watchdogTestClock");
    // Records the gauge's colour at the moment each value change arrives, which is the colour set
    // for the previous value.
    QList<std::pair<int, QColor>> shown; // the colour with which each step was reached
    connect(gauge, &QProgressBar::valueChanged, gauge, [&](int value) {
        shown.append({value, gauge->colour()});
    });
    QVERIFY(!Shown(gauge));
    bench.click("watchdogTestButton");
    QVERIFY(Shown(gauge));
    // A 3.0-second time-out gives 30 steps of one tenth each.
    QCOMPARE(gauge->maxValue(), 30);
    QVERIFY(clock->isActive());
    // Waits up to 20 seconds for the test clock to stop on its own, which it must do at the trip.
    QTRY_VERIFY_WITH_TIMEOUT(!clock->isActive(), 20000);

    QCOMPARE(gauge->progress(), 30);
    QVERIFY(bench.module().watchdogExpired);
    QCOMPARE(gauge->colour(), QColor(Qt::red));
    // One value change per step from 1 through 30, with none repeated or skipped.
    QCOMPARE(shown.size(), 30);
    bool yellowSeen = false;
    for (const auto& [value, colour] : shown) {
        // A step is reached with the colour its previous value gave: yellow
        // from 27 (90 % of 30) on, never before.
        if (value <= 27) QVERIFY2(colour != QColor(Qt::yellow), qPrintable(QString::number(value)));
        yellowSeen = yellowSeen || colour == QColor(Qt::yellow);
    }
    // Makes sure the yellow phase was actually reached before the red at 30.
    QVERIFY(yellowSeen);

    bench.click("readStatusButton");
    // After the trip the status read leaves the indicator unchecked. The reset then clears the
    // module's tripped flag and shows the status mark.
    QVERIFY(!status->isChecked());
    bench.click("resetStatusButton");
    QVERIFY(!bench.module().watchdogExpired);
    QVERIFY(Shown(Button(bench, "statusMark")));
}

// The watchdog was never armed in this test, so the test button only reports this and starts
// neither the clock nor the gauge.
void GeneralBoxTest::testOfADisabledWatchdogStartsNothing() {
    MainToolsBench bench({"hmi@1"});
    bench.click("watchdogTestButton");
    QCOMPARE(bench.fmain().statusBar()->currentMessage(),
             QStringLiteral("Вачдог не активизирован. Активизируйте!"));
    QVERIFY(!bench.control<QTimer>("watchdogTestClock")->isActive());
    QVERIFY(!Shown(bench.control<Gauge>("watchdogTestGauge")));
}

void GeneralBoxTest::watchdogTestStopsWhenTheLineCloses() {
    MainToolsBench bench({"hmi@1"});
    SetWatchdog(bench, true, QStringLiteral("5"), QStringLiteral("0"));
    bench.click("watchdogTestButton");
    QVERIFY(bench.control<QTimer>("watchdogTestClock")->isActive());
    // The open button toggles the line; here it closes it, and the running test clock must stop
    // with it.
    bench.click("openButton"); // closes the line
    QVERIFY(!bench.fmain().connection().isOpen());
    QVERIFY(!bench.control<QTimer>("watchdogTestClock")->isActive());
}

void GeneralBoxTest::startAndSafeValuesStoreThePresentOutputs_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<QByteArray>("protocol");
    QTest::newRow("DCON") << "hmi@1" << QByteArray("DCON");
    QTest::newRow("MODBUS") << "hmi@1,modbus" << QByteArray("MODBUS");
}

void GeneralBoxTest::startAndSafeValuesStoreThePresentOutputs() {
    QFETCH(QString, module);
    QFETCH(QByteArray, protocol);
    MainToolsBench bench({module}, protocol);
    // 0x5A is stored as the power-up values, then 0x3C is set and stored as the safe values. Each
    // save takes the outputs present at its click, and the outputs end at 0x3C.
    SetPanelOutputs(bench, 0x5A);
    bench.click("savePowerUpButton");
    SetPanelOutputs(bench, 0x3C);
    bench.click("saveSafeButton");
    const modsim::ModuleState state = bench.module();
    QCOMPARE(state.powerUpOutputs, 0x5Au);
    QCOMPARE(state.safeOutputs, 0x3Cu);
    QCOMPARE(state.outputs, 0x3Cu);
    QCOMPARE(bench.statusMessage(), QString());
}

void GeneralBoxTest::synchronisedSampling_data() {
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<QString>("message");
    QTest::newRow("DCON") << QByteArray("DCON") << QString();
    QTest::newRow("MODBUS has none")
        << QByteArray("MODBUS")
        << QStringLiteral("Команда не выполнена или не поддерживается устройством!");
}

void GeneralBoxTest::synchronisedSampling() {
    QFETCH(QByteArray, protocol);
    QFETCH(QString, message);
    const bool dcon = protocol == "DCON";
    // DCON uses two modules to show that sampling is a broadcast. MODBUS uses one and expects the
    // unsupported-command message.
    MainToolsBench bench(dcon ? QStringList{"hmi@1", "hmi@2"} : QStringList{"hmi@1,modbus"},
                         protocol);
    // 0x81 on the first module's inputs must be latched into sampledInputs by the sampling
    // command.
    bench.bus().setInputs(bench.id(0), 0x81);
    bench.click("syncSampleButton");
    QCOMPARE(bench.statusMessage(), message);
    // On MODBUS the command fails, so no module marks a new sample.
    QCOMPARE(bench.module(0).sampleNew, dcon);
    if (dcon) {
        QCOMPARE(bench.module(0).sampledInputs, 0x81u);
        QVERIFY(bench.module(1).sampleNew); // a broadcast: every module samples
    }
}

void GeneralBoxTest::hostAliveOnceAndRepeated() {
    MainToolsBench bench({"hmi@1"});
    bench.click("hostAliveButton");
    QCOMPARE(bench.module().hostAliveHeard, 1u);

    auto* repeat = bench.control<QCheckBox>("hostAliveRepeatBox");
    repeat->setChecked(true);
    // Polls with QTRY_VERIFY's default time-out until at least four reports have arrived, counting
    // the one from the single click.
    QTRY_VERIFY(bench.module().hostAliveHeard >= 4u);
    repeat->setChecked(false);
    QVERIFY(!bench.control<QTimer>("hostAliveTimer")->isActive());

    repeat->setChecked(true); // closing the line ends the repetition
    bench.click("openButton");
    QVERIFY(!repeat->isChecked());
    QVERIFY(!bench.control<QTimer>("hostAliveTimer")->isActive());

    repeat->setChecked(true); // with the line closed: one report, and it ends
    QTRY_VERIFY(!repeat->isChecked());
    // The failure message is compared exactly, trailing space included.
    QCOMPARE(bench.statusMessage(), kPortNotOpen);
}

// Rows give the button to click, the mark it must hide, the indicator it must disable, whether the
// line stays open, and the expected status text. The two broadcasts expect no reply, so their
// failure is provoked by closing the line, and their row names end with ", line closed".
void GeneralBoxTest::failuresAreReportedAndHideTheMarks_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("mark");      // empty: the operation has none
    QTest::addColumn<QByteArray>("indicator"); // disabled while a failed read left it unknown
    QTest::addColumn<bool>("lineOpen");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* button, const char* mark, const char* indicator, bool lineOpen,
                        const QString& message) {
        QTest::addRow("%s%s", button, lineOpen ? "" : ", line closed")
            << QByteArray(button) << QByteArray(mark) << QByteArray(indicator) << lineOpen
            << message;
    };
    row("readConfigButton", "configMark", "", true, kNoReply);
    row("readStatusButton", "statusMark", "statusIndicator", true, kNoReply);
    row("resetStatusButton", "statusMark", "", true, kNoReply);
    row("readTimeoutButton", "timeoutMark", "watchdogEnabledIndicator", true, kNoReply);
    row("setTimeoutButton", "timeoutMark", "", true, kNoReply);
    row("watchdogTestButton", "", "", true, kNoReply);
    row("savePowerUpButton", "", "", true, kNoReply);
    row("saveSafeButton", "", "", true, kNoReply);
    row("syncSampleButton", "", "", false, kPortNotOpen);
    row("hostAliveButton", "", "", false, kPortNotOpen);
}

// Nobody answers at address 1 (or the line is closed, for the broadcasts).
void GeneralBoxTest::failuresAreReportedAndHideTheMarks() {
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, mark);
    QFETCH(QByteArray, indicator);
    QFETCH(bool, lineOpen);
    QFETCH(QString, message);
    // The only module sits at address 2, so every request to address 1 goes unanswered.
    MainToolsBench bench({"hmi@2"});
    if (!lineOpen) bench.click("openButton");
    // The mark is shown and the indicator enabled first, so the checks below prove the failure
    // hides and disables them rather than them never having been visible.
    if (!mark.isEmpty()) Button(bench, mark.constData())->show();
    if (!indicator.isEmpty()) Button(bench, indicator.constData())->setEnabled(true);
    bench.click(button.constData());
    QCOMPARE(bench.statusMessage(), message);
    if (!mark.isEmpty()) QVERIFY(!Shown(Button(bench, mark.constData())));
    if (!indicator.isEmpty()) QVERIFY(!Button(bench, indicator.constData())->isEnabled());
    // No failing operation may leave the test clock running, the watchdog test included.
    QVERIFY(!bench.control<QTimer>("watchdogTestClock")->isActive());
}

MODTEST_GUI_MAIN(GeneralBoxTest)
#include "general_box_test.moc"
