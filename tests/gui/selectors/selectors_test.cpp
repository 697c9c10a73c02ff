// SPDX-License-Identifier: GPL-3.0-or-later
// The module selectors of the pages and the output module's own line.
#include "controls/updown.h"
#include "gui_bench.h"
#include "panels/dac_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

using namespace guitest;

// Each test gets a fresh bench and window from the same settings, so a test sees no earlier
// changes.
class SelectorsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addressUpDowns_data();
    void addressUpDowns();
    void arrowsOfTheGeneralAddressAreHeldAtTheEnds();
    void typingIntoTheAddressEditChangesNothing();
    void checksumBoxes_data();
    void checksumBoxes();
    void outputModuleLine();

private:
    std::unique_ptr<GuiBench> bench_;
    FmainPtr fmain_;
};

void SelectorsTest::init() {
    bench_ = std::make_unique<GuiBench>();
    bench_->WriteSettings(SettingsLines({"Port=1", "Speed=5", "PortI702x=1", "SpeedI702x=1",
                                         "PortTimeout=20", "PortTimeoutI702x=20"}));
    fmain_ = bench_->Start();
}

void SelectorsTest::cleanup() {
    fmain_.reset();
    bench_.reset();
}

void SelectorsTest::addressUpDowns_data() {
    QTest::addColumn<QString>("selector");
    // The sign picks the direction and the magnitude the number of steps.
    QTest::addColumn<int>("clicks"); // > 0 up, < 0 down
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    // The panel page's arrows start at position 0 while it shows the address 01.
    QTest::newRow("panel up") << "hmiModule" << 1 << "01" << 1;
    QTest::newRow("panel down") << "hmiModule" << -1 << "00" << 0;
    // The general selector starts at 1: 30 steps up give 31, shown as 1F.
    QTest::newRow("general") << "generalModule" << 30 << "1F" << 31;
    QTest::newRow("analog") << "adcModule" << 1 << "02" << 2;
    QTest::newRow("discrete") << "dioModule" << -1 << "00" << 0;
    QTest::newRow("output") << "dacModule" << 10 << "0A" << 10;
    // 300 steps up stop at 255 (FF), yet the spy must still count 300 signals, one per step.
    QTest::newRow("keypad") << "keyboardTestModule" << 300 << "FF" << 255;
}

void SelectorsTest::addressUpDowns() {
    QFETCH(QString, selector);
    QFETCH(int, clicks);
    QFETCH(QString, shown);
    QFETCH(int, value);
    ModuleSelector* target = Selector(*fmain_, selector.toLatin1().constData());
    QSignalSpy changes(target, &ModuleSelector::addressChanged);
    for (int i = 0; i < std::abs(clicks); ++i)
        clicks > 0 ? target->addressArrows()->stepUp() : target->addressArrows()->stepDown();
    QCOMPARE(int(target->address()), value);
    QCOMPARE(target->addressEdit()->text(), shown);
    // addressChanged is emitted once per step, including steps held at an end.
    QCOMPARE(changes.size(), std::abs(clicks));
}

void SelectorsTest::arrowsOfTheGeneralAddressAreHeldAtTheEnds() {
    // Shown so the mouse clicks reach the arrow buttons.
    fmain_->show();
    QVERIFY(QTest::qWaitForWindowExposed(fmain_.get()));
    ModuleSelector* general = Selector(*fmain_, "generalModule");
    // Of the UpDown's two tool buttons, index 0 steps up and index 1 steps down.
    const auto arrows = general->addressArrows()->findChildren<QToolButton*>();
    QCOMPARE(arrows.size(), 2);
    QTest::mouseClick(arrows[1], Qt::LeftButton); // down: 1 -> 0
    QCOMPARE(general->address(), 0);
    QTest::mouseClick(arrows[1], Qt::LeftButton); // held at 0
    QCOMPARE(general->address(), 0);
    QCOMPARE(general->addressEdit()->text(), QStringLiteral("00"));
    QTest::mouseClick(arrows[0], Qt::LeftButton);
    QCOMPARE(general->address(), 1);
    QCOMPARE(general->addressEdit()->text(), QStringLiteral("01"));
}

void SelectorsTest::typingIntoTheAddressEditChangesNothing() {
    ModuleSelector* general = Selector(*fmain_, "generalModule");
    // The selector's address comes from its arrows, not from the edit: setting "7F" leaves it at
    // 1.
    general->addressEdit()->setText(QStringLiteral("7F"));
    QCOMPARE(general->address(), 1);
}

void SelectorsTest::checksumBoxes_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("caption");
    QTest::newRow("general") << "generalModule"
                             << QStringLiteral("С включенной контрольной суммой");
    QTest::newRow("panel") << "hmiModule" << QStringLiteral("Контр.сумма");
    QTest::newRow("keypad") << "keyboardTestModule" << QStringLiteral("Контрольная сумма");
}

void SelectorsTest::checksumBoxes() {
    QFETCH(QString, selector);
    QFETCH(QString, caption);
    ModuleSelector* target = Selector(*fmain_, selector.toLatin1().constData());
    QCheckBox* check = target->checksumBox();
    QVERIFY(check);
    QCOMPARE(check->text(), caption);
    // The selector starts with checksum 0.
    QCOMPARE(int(target->checksum()), 0);
    check->click();
    QCOMPARE(int(target->checksum()), 1);
    check->click();
    QCOMPARE(int(target->checksum()), 0);
    // setChecksum ticks the box, as a double-clicked search result does.
    target->setChecksum(1); // a found module ticks the box
    QVERIFY(check->isChecked());
}

void SelectorsTest::outputModuleLine() {
    // One step takes the output module's own port from COM1 to COM2.
    Control<UpDown>(*fmain_, "dacPortArrows")->stepUp();
    QCOMPARE(fmain_->page<DacPage>()->line().port, 2);
    QCOMPARE(Control<QLineEdit>(*fmain_, "dacPortEdit")->text(), QStringLiteral("COM2"));
    // Nine steps up reach 115200, and one step down gives 57600.
    for (int i = 0; i < 9; ++i)
        Control<UpDown>(*fmain_, "dacSpeedArrows")->stepUp();
    QCOMPARE(fmain_->page<DacPage>()->line().baud, 115200);
    QCOMPARE(Control<QLineEdit>(*fmain_, "dacSpeedEdit")->text(), QStringLiteral("115200"));
    Control<UpDown>(*fmain_, "dacSpeedArrows")->stepDown();
    QCOMPARE(fmain_->page<DacPage>()->line().baud, 57600);
    // Changing the output module's line leaves the main connection closed.
    QCOMPARE(fmain_->connection().handle(),
             modproto_handle(0)); // the main connection is not touched
}

MODTEST_GUI_MAIN(SelectorsTest)
#include "selectors_test.moc"
