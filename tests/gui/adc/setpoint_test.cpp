// SPDX-License-Identifier: GPL-3.0-or-later
// The intelligent-mode setpoints and the address and speed change against a
// simulated analog module: what reaches the module, what is read back, the
// failure paths, the restart that brings a new address into force.
#include "adc_fixture.h"
#include "panels/general_box.h"
#include "panels/main_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace adctest;

namespace {

QSpinBox* Spin(MainWindow& fmain, const char* name) {
    return Control<QSpinBox>(fmain, name);
}

QPushButton* Button(MainWindow& fmain, const char* name) {
    return Control<QPushButton>(fmain, name);
}

// Reads the background colour of a spin box; the tests compare it with kLime and kGray to tell
// which mark the read has set.
QColor MarkColour(QSpinBox* spin) {
    return spin->palette().color(QPalette::Base);
}

const QColor kLime(0, 255, 0);
const QColor kGray(128, 128, 128);

// The setpoint number moves to `number` (which reads it from the module).
void ReadSetpoint(MainWindow& fmain, int number) {
    Spin(fmain, "setpointNumberSpin")->setValue(number);
}

// The fields as one line: channel, voltage, mode, port, bit, action.
QString Fields(MainWindow& fmain) {
    // Joins six values with single spaces, such as "5 -0150 2 B 3 1". The voltage uses
    // displayText, which is what the masked field shows. The port uses text, since the arrows fill
    // it in as a letter.
    return QStringList{QString::number(Spin(fmain, "setpointChannelSpin")->value()),
                       Control<QLineEdit>(fmain, "setpointVoltageEdit")->displayText(),
                       QString::number(Spin(fmain, "setpointModeSpin")->value()),
                       Control<QLineEdit>(fmain, "setpointPortEdit")->text(),
                       QString::number(Spin(fmain, "setpointBitSpin")->value()),
                       QString::number(Spin(fmain, "setpointActionSpin")->value())}
        .join(u' ');
}

// The port is entered through the up-down arrows, not typed. The save test shows that 1 gives "B".
void FillSetpoint(MainWindow& fmain, int channel, const QString& voltage, int mode, int port,
                  int bit, int action) {
    Spin(fmain, "setpointChannelSpin")->setValue(channel);
    Control<QLineEdit>(fmain, "setpointVoltageEdit")->setText(voltage);
    Spin(fmain, "setpointModeSpin")->setValue(mode);
    ClickArrows(Control<UpDown>(fmain, "setpointPortArrows"), port);
    Spin(fmain, "setpointBitSpin")->setValue(bit);
    Spin(fmain, "setpointActionSpin")->setValue(action);
}

bool SetpointMarkShown(MainWindow& fmain) {
    return Shown(Control<QToolButton>(fmain, "setpointSuccessMark"));
}

} // namespace

// Each slot builds its own AdcBench, so no module state or window state carries from one test into
// the next.
class SetpointTest : public QObject {
    Q_OBJECT
private slots:
    void savedSetpointReadsBack();
    void voltageAsTyped_data();
    void voltageAsTyped();
    void enableDisableEraseAndSwitchTheMode();
    void failedReadShowsZeros();
    void failuresAreReported_data();
    void failuresAreReported();
    void addressChangeTakesEffectAtRestart();
    void changeToChecksumModeReachesTheSetpointsOnly();
};

void SetpointTest::savedSetpointReadsBack() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    ReadSetpoint(fmain, 2); // an empty setpoint: the short reply
    // A read of an empty setpoint colours the number spin lime and leaves the mode spin grey.
    QCOMPARE(MarkColour(Spin(fmain, "setpointNumberSpin")), kLime);
    QCOMPARE(MarkColour(Spin(fmain, "setpointModeSpin")), kGray);
    FillSetpoint(fmain, 5, QStringLiteral("-0150"), 2, 1, 3, 1);
    QCOMPARE(Control<QLineEdit>(fmain, "setpointPortEdit")->text(), QStringLiteral("B"));
    Button(fmain, "setpointSaveButton")->click();
    QVERIFY(SetpointMarkShown(fmain));
    // Entry 2 is the setpoint shown in the number spin, and the voltage text -0150 arrives as the
    // integer -150; the other members are compared as a whole.
    QCOMPARE(bench.Module().setpoints[2], (modsim::Setpoint{true, 5, -150, 2, 1, 3, true, false}));
    // Enable acts on the number currently shown, 2, and not on the number typed in the channel.
    Button(fmain, "setpointEnableButton")->click();
    QVERIFY(bench.Module().setpoints[2].enabled);

    // Overwrites every field, so the values compared after the re-read can only have come from the
    // module.
    FillSetpoint(fmain, 0, QStringLiteral("+0000"), 1, 0, 0, 0);
    // Moving to 3 and back to 2 changes the number twice, so setpoint 2 is read again instead of
    // staying as it was typed.
    ReadSetpoint(fmain, 3);
    ReadSetpoint(fmain, 2);
    QVERIFY(SetpointMarkShown(fmain));
    QCOMPARE(Fields(fmain), QStringLiteral("5 -0150 2 B 3 1"));
    // After a setpoint that holds data has been read, the marks are the other way round from the
    // empty read: number grey, mode lime.
    QCOMPARE(MarkColour(Spin(fmain, "setpointNumberSpin")), kGray);
    QCOMPARE(MarkColour(Spin(fmain, "setpointModeSpin")), kLime);
    // The mode field's hint says the setpoint is active once the mode changes.
    Spin(fmain, "setpointModeSpin")->setValue(3);
    QCOMPARE(Spin(fmain, "setpointModeSpin")->toolTip(),
             QStringLiteral("Режим 3: Комбинация режимов 1 и 2 . Уставка активна."));
    Spin(fmain, "setpointModeSpin")->setValue(1);
    QCOMPARE(Spin(fmain, "setpointModeSpin")->toolTip(),
             QStringLiteral("Режим 1: Срабатывание по превышению входным сигналом уставки. "
                            "Уставка активна."));
}

void SetpointTest::voltageAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("sent"); // -1: nothing written
    QTest::addColumn<bool>("refused");
    QTest::newRow("-0150") << "-0150" << -150 << false;
    QTest::newRow("+0150") << "+0150" << 150 << false;
    // A trailing blank is dropped, so the value reads as 150.
    QTest::newRow("0150 and a blank") << "0150 " << 150 << false;
    // With no sign, only four digit places are kept: 12345 is stored as 1234.
    QTest::newRow("12345: no sign, four places") << "12345" << 1234 << false;
    // Places left unfilled still parse, so -5 is sent as -5.
    QTest::newRow("-5, places unfilled") << "-5" << -5 << false;
    // A gap inside the digits cannot be read as a number. It is refused with a status message, and
    // nothing is written.
    QTest::newRow("a gap between digits") << "1 2" << -1 << true;
    // An empty field writes nothing and reports nothing, so refused stays false.
    QTest::newRow("nothing typed") << "" << -1 << false;
}

// What the masked field holds is what reaches the module; a voltage that
// does not read as a number is reported and nothing is written.
void SetpointTest::voltageAsTyped() {
    QFETCH(QString, typed);
    QFETCH(int, sent);
    QFETCH(bool, refused);
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    FillSetpoint(fmain, 1, typed, 1, 0, 0, 1);
    Button(fmain, "setpointSaveButton")->click();
    // Entry 0 is checked because the number spin is never moved in this test.
    const modsim::Setpoint written = bench.Module().setpoints[0];
    QCOMPARE(written.defined, sent != -1);
    // The threshold is compared only when something was written; int{} widens it so it compares
    // with the int column.
    if (sent != -1) QCOMPARE(int{written.threshold}, sent);
    QCOMPARE(bench.Status(),
             refused ? QStringLiteral("Введено неправильное значение напряжения уставки!")
                     : QString());
    // The success mark appears exactly when a write happened. A refused value and an empty field
    // both leave it hidden.
    QCOMPARE(SetpointMarkShown(fmain), sent != -1);
}

void SetpointTest::enableDisableEraseAndSwitchTheMode() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    // Reading first points the number spin at the entry. The bit is set to the number, so entries
    // 0 and 4 hold different data.
    for (int number : {0, 4}) {
        ReadSetpoint(fmain, number);
        FillSetpoint(fmain, number, QStringLiteral("+0100"), 1, 0, number, 1);
        Button(fmain, "setpointSaveButton")->click();
        Button(fmain, "setpointEnableButton")->click();
    }
    QVERIFY(bench.Module().setpoints[0].enabled);
    QVERIFY(bench.Module().setpoints[4].enabled);
    Button(fmain, "setpointDisableButton")->click(); // the number shown: 4
    QVERIFY(!bench.Module().setpoints[4].enabled);
    QVERIFY(bench.Module().setpoints[0].enabled);

    // The button swaps its caption and the module's intellect byte on each click: the first click
    // gives "Деактив." and 1, the second "Актив." and 0.
    QPushButton* mode = Button(fmain, "intellectModeButton");
    mode->click();
    QCOMPARE(mode->text(), QStringLiteral("Деактив."));
    QCOMPARE(bench.Module().intellect, uint8_t{1});
    mode->click();
    QCOMPARE(mode->text(), QStringLiteral("Актив."));
    QCOMPARE(bench.Module().intellect, uint8_t{0});

    // Clear-all erases every entry, whatever number is shown, and the loop below checks all of
    // them.
    Button(fmain, "setpointClearAllButton")->click();
    QVERIFY(SetpointMarkShown(fmain));
    for (const modsim::Setpoint& setpoint : bench.Module().setpoints)
        QVERIFY(!setpoint.defined);
}

// No module answers: the fields show zeros, both colour marks grey.
void SetpointTest::failedReadShowsZeros() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    FillSetpoint(fmain, 7, QStringLiteral("+1234"), 3, 1, 6, 1);
    // No module answers at address 9, because the bench module sits at address 2.
    Selector(fmain, "adcModule")->setAddress(9);
    ReadSetpoint(fmain, 1);
    QVERIFY(Reports(bench, MODPROTO_NO_REPLY));
    QVERIFY(!SetpointMarkShown(fmain));
    // After the failed read the fields are reset: mode 1 rather than 0, port A, everything else
    // zero.
    QCOMPARE(Fields(fmain), QStringLiteral("0 +0000 1 A 0 0"));
    QCOMPARE(MarkColour(Spin(fmain, "setpointNumberSpin")), kGray);
    QCOMPARE(MarkColour(Spin(fmain, "setpointModeSpin")), kGray);
}

void SetpointTest::failuresAreReported_data() {
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<int>("code");
    // The first row closes the port under DCON. The second keeps it open under MODBUS, which
    // reports these commands as not supported.
    QTest::newRow("port closed") << QByteArray("DCON") << false << int{MODPROTO_PORT_NOT_OPEN};
    QTest::newRow("MODBUS") << QByteArray("MODBUS") << true << int{MODPROTO_NOT_SUPPORTED};
}

// Every button reports its failure and hides the mark; the mode button's
// caption has changed all the same.
void SetpointTest::failuresAreReported() {
    QFETCH(QByteArray, protocol);
    QFETCH(bool, portOpen);
    QFETCH(int, code);
    AdcBench bench("adc@2", protocol);
    MainWindow& fmain = *bench.fmain;
    // Closing the connection is what produces the port-not-open case.
    if (!portOpen) QCOMPARE(fmain.connection().close(), 0);
    FillSetpoint(fmain, 1, QStringLiteral("+0100"), 1, 0, 0, 1);
    for (const char* name : {"setpointSaveButton", "setpointEnableButton", "setpointDisableButton",
                             "setpointClearAllButton", "intellectModeButton"}) {
        // Clearing the status bar before each click stops a message left by the previous button
        // from satisfying the check.
        bench.fmain->statusBar()->clearMessage();
        Button(fmain, name)->click();
        QVERIFY2(Reports(bench, code), name);
        QVERIFY(!SetpointMarkShown(fmain));
    }
    QCOMPARE(Button(fmain, "intellectModeButton")->text(), QStringLiteral("Деактив."));
    Button(fmain, "adcChangeAddressButton")->click(); // no rate shown yet: refused before sending
    // The refusal shows as one message box in bench.gui.Boxes, and no request goes out.
    QCOMPARE(bench.gui.Boxes.size(), 1);
    // Five arrow clicks select 9600, as the restart test shows, so the second attempt does try to
    // send.
    ClickArrows(Control<UpDown>(fmain, "adcNewRateArrows"), 5);
    bench.fmain->statusBar()->clearMessage();
    Button(fmain, "adcChangeAddressButton")->click();
    QVERIFY(Reports(bench, code));
    QVERIFY(!Shown(Control<QToolButton>(fmain, "adcAddressChangeSuccessMark")));
    // Nothing reached the module: its stored settings still equal the active ones, and no request
    // was answered.
    QCOMPARE(bench.Module().stored, bench.Module().active);
    QCOMPARE(bench.Module().requestsAnswered, 0u);
}

void SetpointTest::addressChangeTakesEffectAtRestart() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    QVERIFY(Control<QLineEdit>(fmain, "adcNewAddressEdit")->text().isEmpty());
    QVERIFY(Control<QLineEdit>(fmain, "adcNewRateEdit")->text().isEmpty());
    // The address is shown in hex, so 0x12 appears as "12". Rate clicks 6 and 5 show 19200 and
    // 9600.
    ClickArrows(Control<UpDown>(fmain, "adcNewAddressArrows"), 0x12);
    ClickArrows(Control<UpDown>(fmain, "adcNewRateArrows"), 6);
    QCOMPARE(Control<QLineEdit>(fmain, "adcNewAddressEdit")->text(), QStringLiteral("12"));
    QCOMPARE(Control<QLineEdit>(fmain, "adcNewRateEdit")->text(), QStringLiteral("19200"));
    ClickArrows(Control<UpDown>(fmain, "adcNewRateArrows"), 5);
    QCOMPARE(Control<QLineEdit>(fmain, "adcNewRateEdit")->text(), QStringLiteral("9600"));
    Button(fmain, "adcChangeAddressButton")->click();

    QVERIFY(Shown(Control<QToolButton>(fmain, "adcAddressChangeSuccessMark")));
    QCOMPARE(bench.Status(), QStringLiteral("Требуется перезапустить модуль!"));
    // The new address, rate and checksum flag are only stored. The module keeps answering at
    // address 2 until it restarts.
    QCOMPARE(bench.Module().stored, (modsim::LineSettings{0x12, 9600, false}));
    QCOMPARE(bench.Module().active.address, uint8_t{2}); // until the restart
    QCOMPARE(Selector(fmain, "adcModule")->address(), uint8_t{2});

    // The restart makes the stored settings active. The selector then has to be moved to 0x12 by
    // hand before the read succeeds.
    bench.bus.restartModule(bench.adc);
    QCOMPARE(bench.Module().active, (modsim::LineSettings{0x12, 9600, false}));
    Selector(fmain, "adcModule")->setAddress(0x12);
    ReadSetpoint(fmain, 1);
    QVERIFY(SetpointMarkShown(fmain));
}

// A change to checksum mode turns the general checksum on: the setpoints go
// with a checksum after the restart, the oscilloscope still without.
void SetpointTest::changeToChecksumModeReachesTheSetpointsOnly() {
    AdcBench bench;
    MainWindow& fmain = *bench.fmain;
    ModuleSelector* general = fmain.page<MainPage>()->generalBox()->moduleSelector();
    QCOMPARE(general->checksum(), uint8_t{0});
    // The address stays at 2 and only the rate (5, that is 9600) and the checksum flag change.
    ClickArrows(Control<UpDown>(fmain, "adcNewAddressArrows"), 2);
    ClickArrows(Control<UpDown>(fmain, "adcNewRateArrows"), 5);
    Control<QCheckBox>(fmain, "adcNewChecksumBox")->setChecked(true);
    Button(fmain, "adcChangeAddressButton")->click();
    QCOMPARE(bench.Module().stored, (modsim::LineSettings{2, 9600, true}));
    // The change turns on the checksum of the general selector, while the analog module's own
    // selector stays at 0.
    QCOMPARE(general->checksum(), uint8_t{1});
    QCOMPARE(Selector(fmain, "adcModule")->checksum(), uint8_t{0});

    bench.bus.restartModule(bench.adc);
    ReadSetpoint(fmain, 1);
    QVERIFY(SetpointMarkShown(fmain));
    // A single point keeps the oscilloscope run short.
    Control<QLineEdit>(fmain, "scopePointsEdit")->setText(QStringLiteral("1"));
    bench.fmain->statusBar()->clearMessage();
    Button(fmain, "scopeStartButton")->click(); // no checksum: the module does not answer
    // QTRY waits because the no-reply report comes after the click has returned.
    QTRY_VERIFY(Reports(bench, MODPROTO_NO_REPLY));
}

MODTEST_GUI_MAIN(SetpointTest)
#include "setpoint_test.moc"
