// The address and checksum selectors each page keeps in the shared state.
#include "gui_bench.h"
#include "updown.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

using namespace guitest;

class SelectorsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addressUpDowns_data();
    void addressUpDowns();
    void arrowsOfTheGeneralAddressAreHeldAtTheEnds();
    void checksumBoxes_data();
    void checksumBoxes();
    void outputModuleLine();

private:
    std::unique_ptr<TGuiBench> bench_;
    FmainPtr fmain_;
};

void SelectorsTest::init() {
    bench_ = std::make_unique<TGuiBench>();
    bench_->WriteSettings(SettingsLines({"Port=1", "Speed=5", "PortI702x=1", "SpeedI702x=1",
                                         "PortTimeout=20", "PortTimeoutI702x=20"}));
    fmain_ = bench_->Start();
}

void SelectorsTest::cleanup() {
    fmain_.reset();
    bench_.reset();
}

using StateByte = uint8_t TFmain::*;
Q_DECLARE_METATYPE(StateByte)

void SelectorsTest::addressUpDowns_data() {
    QTest::addColumn<QString>("upDown");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<StateByte>("address");
    QTest::addColumn<int>("clicks"); // > 0 up, < 0 down
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    // The panel page starts at position 0 while showing the general address 01.
    QTest::newRow("panel up") << "UpDown3"
                              << "Edit3" << &TFmain::HmiAddress << 1 << "01" << 1;
    QTest::newRow("panel down") << "UpDown3"
                                << "Edit3" << &TFmain::HmiAddress << -1 << "00" << 0;
    QTest::newRow("general") << "UpDown20"
                             << "Edit37" << &TFmain::GeneralAddress << 30 << "1F" << 31;
    QTest::newRow("analog") << "UpDown19"
                            << "Edit36" << &TFmain::AdcAddress << 1 << "02" << 2;
    QTest::newRow("discrete") << "UpDown27"
                              << "Edit30" << &TFmain::DioAddress << -1 << "00" << 0;
    QTest::newRow("output") << "UpDown24"
                            << "Edit42" << &TFmain::DacAddress << 10 << "0A" << 10;
    QTest::newRow("keypad") << "UpDown28"
                            << "Edit49" << &TFmain::KbdTestAddress << 300 << "FF" << 255;
}

void SelectorsTest::addressUpDowns() {
    QFETCH(QString, upDown);
    QFETCH(QString, edit);
    QFETCH(StateByte, address);
    QFETCH(int, clicks);
    QFETCH(QString, shown);
    QFETCH(int, value);
    auto* control = fmain_->findChild<TUpDown*>(upDown);
    QVERIFY(control);
    for (int i = 0; i < std::abs(clicks); ++i)
        clicks > 0 ? control->ClickUp() : control->ClickDown();
    QCOMPARE(int((*fmain_).*address), value);
    QCOMPARE(fmain_->findChild<QLineEdit*>(edit)->text(), shown);
}

void SelectorsTest::arrowsOfTheGeneralAddressAreHeldAtTheEnds() {
    fmain_->show();
    QVERIFY(QTest::qWaitForWindowExposed(fmain_.get()));
    const auto arrows = Control<TUpDown>(*fmain_, "UpDown20")->findChildren<QToolButton*>();
    QCOMPARE(arrows.size(), 2);
    QTest::mouseClick(arrows[1], Qt::LeftButton); // down: 1 -> 0
    QCOMPARE(fmain_->GeneralAddress, 0);
    QTest::mouseClick(arrows[1], Qt::LeftButton); // held at 0
    QCOMPARE(fmain_->GeneralAddress, 0);
    QCOMPARE(Control<QLineEdit>(*fmain_, "Edit37")->text(), QStringLiteral("00"));
    QTest::mouseClick(arrows[0], Qt::LeftButton);
    QCOMPARE(fmain_->GeneralAddress, 1);
    QCOMPARE(Control<QLineEdit>(*fmain_, "Edit37")->text(), QStringLiteral("01"));
}

void SelectorsTest::checksumBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<StateByte>("flag");
    QTest::addColumn<QString>("caption");
    QTest::newRow("general") << "CheckBox16" << &TFmain::GeneralChecksum
                             << QStringLiteral("С включенной контрольной суммой");
    QTest::newRow("panel") << "CheckBox9" << &TFmain::HmiChecksum << QStringLiteral("Контр.сумма");
    QTest::newRow("keypad") << "CheckBox19" << &TFmain::KbdTestChecksum
                            << QStringLiteral("Контрольная сумма");
}

void SelectorsTest::checksumBoxes() {
    QFETCH(QString, box);
    QFETCH(StateByte, flag);
    QFETCH(QString, caption);
    auto* check = fmain_->findChild<QCheckBox*>(box);
    QCOMPARE(check->text(), caption);
    QCOMPARE(int((*fmain_).*flag), 0);
    check->click();
    QCOMPARE(int((*fmain_).*flag), 1);
    check->click();
    QCOMPARE(int((*fmain_).*flag), 0);
}

void SelectorsTest::outputModuleLine() {
    Control<TUpDown>(*fmain_, "UpDown22")->ClickUp();
    QCOMPARE(fmain_->DacPortNumber, 2);
    QCOMPARE(Control<QLineEdit>(*fmain_, "Edit40")->text(), QStringLiteral("COM2"));
    for (int i = 0; i < 9; ++i)
        Control<TUpDown>(*fmain_, "UpDown23")->ClickUp();
    QCOMPARE(fmain_->DacPortBaud, 115200);
    QCOMPARE(Control<QLineEdit>(*fmain_, "Edit41")->text(), QStringLiteral("115200"));
    Control<TUpDown>(*fmain_, "UpDown23")->ClickDown();
    QCOMPARE(fmain_->DacPortBaud, 57600);
    QCOMPARE(fmain_->PortHandle, modproto_handle(0)); // the main connection is not touched
}

MODTEST_GUI_MAIN(SelectorsTest)
#include "selectors_test.moc"
