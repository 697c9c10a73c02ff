// SPDX-License-Identifier: GPL-3.0-or-later
// The panel page's identity box: read, name and serial number writes, factory
// mode, the search's jump to a found panel, and what a missing panel gives.
#include "codec.h"
#include "hmi_bench.h"
#include "panels/hmi/panel_text.h"
#include "panels/main_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace hmitest;

// Qt Test runs each private slot as a test; a slot with a `_data` twin runs once per row that twin
// adds, reading the row's columns with QFETCH.
class IdentityTest : public QObject {
    Q_OBJECT
private slots:
    // The rows come from the shared AddProtocolRows, which is why the body fetches a `protocol`
    // column.
    void readsNameFirmwareAndSerial_data() { AddProtocolRows(); }
    void readsNameFirmwareAndSerial();
    void writesTheName_data();
    void writesTheName();
    void factoryModeWritesTheSerialNumberASecondLater();
    void missingPanelGivesThreeReports();
    void searchOpensAFoundPanelAndReadsIt();
};

void IdentityTest::readsNameFirmwareAndSerial() {
    QFETCH(Protocol, protocol);
    // Built with one argument, the bench has a panel that answers, unlike the bench in
    // missingPanelGivesThreeReports.
    PanelBench bench(protocol);
    // A copy of the simulated panel's state, taken before the read, gives the serial and firmware
    // the edits must show.
    const modsim::ModuleState panel = bench.panel();
    bench.control<QPushButton>("hmiReadIdentityButton")->click();

    // OPXDISP is also the name a rejected write in writesTheName leaves stored, so it is the
    // panel's starting name.
    QCOMPARE(bench.control<QLineEdit>("hmiNameEdit")->text(), QStringLiteral("OPXDISP"));
    QCOMPARE(bench.control<QLineEdit>("hmiSerialEdit")->text(),
             QString::fromStdString(panel.serial));
    // The serial number's read decides the mark.
    QVERIFY(Shown(bench.control<QToolButton>("hmiIdentityMark")));
    // The protocol branches here because the firmware read differs: under MODBUS it gives a
    // not-supported report, under DCON a value and no report at all.
    if (bench.modbus()) {
        // No firmware read under MODBUS: reported, the edit left empty.
        QCOMPARE(bench.control<QLineEdit>("hmiFirmwareEdit")->text(), QString());
        QVERIFY(bench.statusShows(MODPROTO_NOT_SUPPORTED));
    } else {
        QCOMPARE(bench.control<QLineEdit>("hmiFirmwareEdit")->text(),
                 QString::fromStdString(panel.firmware));
        QVERIFY(bench.reports().isEmpty());
    }
}

void IdentityTest::writesTheName_data() {
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored"); // the panel's name afterwards
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("box"); // the message shown, if any
    // The string has 6 + 1 + 10 + 3 = 20 characters ("Панель", the dash, ten digits, "АБВ"), which
    // is the longest name the page accepts.
    const QString twenty = QStringLiteral("Панель-1234567890АБВ");
    // The check mark has no Windows-1251 byte, while the Cyrillic letters do, so only the mark
    // makes this name unsendable.
    const QString unsendable = QStringLiteral("Панель ✓");
    for (Protocol protocol : {Protocol::Dcon, Protocol::Modbus}) {
        const QByteArray p = ProtocolName(protocol);
        // "ПАНЕЛЬ-12345" is 12 characters; all of them are Cyrillic or ASCII, so they are stored
        // and read back unchanged.
        QTest::newRow(p + " 12 Cyrillic letters")
            << protocol << QStringLiteral("ПАНЕЛЬ-12345") << QStringLiteral("ПАНЕЛЬ-12345") << true
            << QString();
        QTest::newRow(p + " 20 characters") << protocol << twenty << twenty << true << QString();
        // Appending 'Г' gives 21 characters, one over the limit: the write is skipped silently,
        // with no box, the name unchanged and the mark hidden.
        QTest::newRow(p + " 21 characters: ignored")
            << protocol << twenty + u'Г' << QStringLiteral("OPXDISP") << false << QString();
        // Unlike the too-long name, this one raises a box whose text names the offending
        // character.
        QTest::newRow(p + " a character without a Windows-1251 byte")
            << protocol << unsendable << QStringLiteral("OPXDISP") << false
            << unsendableCharacterMessage(QStringLiteral("✓"));
    }
}

void IdentityTest::writesTheName() {
    QFETCH(Protocol, protocol);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(bool, marked);
    QFETCH(QString, box);
    PanelBench bench(protocol);
    auto* mark = bench.control<QToolButton>("hmiIdentityMark");
    // Showing the mark beforehand makes the rejected rows prove that the write itself hid it.
    mark->show(); // a write hides the mark of the last read first
    bench.control<QLineEdit>("hmiNameEdit")->setText(name);
    bench.control<QPushButton>("hmiWriteIdentityButton")->click();

    // The panel stores raw bytes, so they are decoded as Windows-1251 before being compared with
    // the QString.
    QCOMPARE(Cp1251::decode(QByteArray::fromStdString(bench.panel().name)), stored);
    QCOMPARE(Shown(mark), marked);
    QVERIFY(bench.reports().isEmpty());
    // Each recorded box carries a "modtest|" prefix before its message; rows without a message
    // expect no box at all.
    QCOMPARE(bench.boxes(), box.isEmpty() ? QStringList() : QStringList{"modtest|" + box});
    // Only an accepted write has something on the panel to read back.
    if (!marked) return;
    // Read back through the page: exactly the characters written.
    bench.control<QLineEdit>("hmiNameEdit")->clear();
    bench.control<QPushButton>("hmiReadIdentityButton")->click();
    QCOMPARE(bench.control<QLineEdit>("hmiNameEdit")->text(), stored);
}

void IdentityTest::factoryModeWritesTheSerialNumberASecondLater() {
    PanelBench bench(Protocol::Dcon);
    auto* serial = bench.control<QLineEdit>("hmiSerialEdit");
    auto* mark = bench.control<QToolButton>("hmiIdentityMark");
    // Outside factory mode the serial edit is read-only, so this first write sends the name alone
    // and still shows the mark.
    QVERIFY(serial->isReadOnly());
    bench.control<QLineEdit>("hmiNameEdit")->setText(QStringLiteral("FACTORY"));
    bench.control<QPushButton>("hmiWriteIdentityButton")->click();
    QVERIFY(Shown(mark)); // user mode: the name alone
    QVERIFY(bench.reports().isEmpty());

    // Factory mode makes the serial edit writable and gives it a warning tooltip about the INIT
    // button.
    bench.page().enterFactoryMode();
    QVERIFY(!serial->isReadOnly());
    QCOMPARE(serial->toolTip(),
             QStringLiteral("Смена серийника работает только при зажатой кнопке ИНИТ!"));
    bench.control<QLineEdit>("hmiNameEdit")->setText(QStringLiteral("FACTORY2"));
    serial->setText(QStringLiteral("SN000042"));
    auto* write = bench.control<QPushButton>("hmiWriteIdentityButton");
    write->click();
    // The name is already on the panel when the click returns; the serial number follows later,
    // which is why the button stays disabled.
    QCOMPARE(bench.panel().name, std::string("FACTORY2"));
    QVERIFY(!write->isEnabled()); // until the serial number has gone
    // The library has no serial-number write: reported, the mark hidden.
    QTRY_COMPARE(bench.reportsOf(MODPROTO_NOT_SUPPORTED), 1);
    QVERIFY(!Shown(mark));
    QVERIFY(write->isEnabled());

    // An eight-character serial number ("SN000042") was sent; nine characters are not, so the
    // report count below stays at 1.
    serial->setText(QStringLiteral("SN0000042")); // nine characters: not sent
    write->click();
    // Even with nothing sent, the button comes back after the wait, and the mark stays hidden.
    QTRY_VERIFY(write->isEnabled());
    QCOMPARE(bench.reportsOf(MODPROTO_NOT_SUPPORTED), 1);
    QVERIFY(!Shown(mark));
}

void IdentityTest::missingPanelGivesThreeReports() {
    // The second argument false gives a bench whose panel does not answer.
    PanelBench bench(Protocol::Dcon, false);
    auto* mark = bench.control<QToolButton>("hmiIdentityMark");
    mark->show();
    bench.control<QLineEdit>("hmiNameEdit")->setText(QStringLiteral("old"));
    bench.control<QPushButton>("hmiReadIdentityButton")->click();
    // One read click gives three no-reply reports, one for each of the name, firmware and serial
    // reads, and it empties all three edits, including the "old" name.
    QCOMPARE(bench.reportsOf(MODPROTO_NO_REPLY), 3);
    QVERIFY(!Shown(mark));
    for (const char* edit : {"hmiNameEdit", "hmiFirmwareEdit", "hmiSerialEdit"})
        QCOMPARE(bench.control<QLineEdit>(edit)->text(), QString());

    // A write attempt adds exactly one more no-reply report.
    bench.control<QPushButton>("hmiWriteIdentityButton")->click();
    QCOMPARE(bench.reportsOf(MODPROTO_NO_REPLY), 4);
    QVERIFY(!Shown(mark));
}

void IdentityTest::searchOpensAFoundPanelAndReadsIt() {
    PanelBench bench(Protocol::Dcon);
    // A second panel, at address 0x2A with checksum, is added beside the bench's own panel.
    const auto found = bench.bus().addModule("hmi@0x2A:9600,crc");
    // Address 0x2A and checksum 1 passed here are the values the panel page's selector must then
    // hold.
    bench.fmain().page<MainPage>()->openFoundModule(0x2A, 5, QStringLiteral("OPXDISP"), 1);
    // The jump switches the tab widget to the panel page.
    QCOMPARE(Control<QTabWidget>(bench.fmain(), "pageTabs")->currentWidget(), &bench.page());
    ModuleSelector* selector = Selector(bench.fmain(), "hmiModule");
    QCOMPARE(selector->address(), 0x2A);
    QCOMPARE(selector->checksum(), 1);
    QCOMPARE(bench.control<QLineEdit>("hmiNameEdit")->text(), QStringLiteral("OPXDISP"));
    // The serial is compared with the added module's state, which shows the read went to 0x2A and
    // not to the bench's panel.
    QCOMPARE(bench.control<QLineEdit>("hmiSerialEdit")->text(),
             QString::fromStdString(bench.bus().state(found).serial));
    QVERIFY(Shown(bench.control<QToolButton>("hmiIdentityMark")));
}

MODTEST_GUI_MAIN(IdentityTest)
#include "identity_test.moc"
