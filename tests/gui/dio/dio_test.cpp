// SPDX-License-Identifier: GPL-3.0-or-later
// The discrete I/O page against a simulated QLEX-DIO module: rows built from
// the module's configuration (read, or probed when the module refuses the
// read), lamps that write the outputs and show the inputs, rows rebuilt
// without leftovers, and what a failure or an impossible line count gives.
#include "gui_bench.h"
#include "panels/dio/lamp.h"
#include "panels/dio/port_row.h"
#include "panels/dio_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <modsim/bus.h>

using namespace guitest;

namespace {

constexpr int kDioPageIndex = 3;

// One letter per line: '?' not yet known, 'o'/'O' output off/on, 'i'/'I'
// input off/on.
QString Glyphs(const DioPage& page) {
    QString letters;
    for (int line = 0; line < page.channelCount(); ++line) {
        switch (page.lamp(line)->glyph()) {
        case LampGlyph::Unknown:
            letters += u'?';
            break;
        case LampGlyph::OutputOff:
            letters += u'o';
            break;
        case LampGlyph::OutputOn:
            letters += u'O';
            break;
        case LampGlyph::InputOff:
            letters += u'i';
            break;
        case LampGlyph::InputOn:
            letters += u'I';
            break;
        }
    }
    return letters;
}

// Lines 0-15 outputs, 16-26 inputs: the simulated module's configuration.
const QString kOutputsThenInputs = QString(16, u'o') + QString(11, u'i');

QString InputByte(MainWindow& fmain, char port) {
    return Control<QLineEdit>(fmain, (std::string("dioInputByte") + port).c_str())->text();
}

QString StatusText(MainWindow& fmain) {
    return fmain.statusBar()->currentMessage();
}

} // namespace

class DioTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpBuildsRowsForTwentySevenLines();
    void rowsFollowTheModulesConfiguration_data();
    void rowsFollowTheModulesConfiguration();
    void lampClicksWriteOutputsAndShowInputs();
    void everyLineAnOutput();
    void failuresAreReportedAndChangeNothing_data();
    void failuresAreReportedAndChangeNothing();
    void lineCountsThePageCannotShow();

private:
    // The bus with `module`, the main line open on it, the page on its address.
    void Start(const char* module);
    void ClickLoad() {
        QTest::mouseClick(Control<QPushButton>(*fmain_, "dioLoadConfigButton"), Qt::LeftButton);
    }
    void ClickLamp(int line) { QTest::mouseClick(page().lamp(line), Qt::LeftButton); }
    DioPage& page() const { return *fmain_->page<DioPage>(); }
    uint32_t Outputs() const { return bus_->state(module_).outputs; }

    std::unique_ptr<modsim::Bus> bus_;
    modsim::Bus::ModuleId module_ = 0;
    std::unique_ptr<GuiBench> bench_;
    FmainPtr fmain_;
};

void DioTest::init() {
    bus_ = std::make_unique<modsim::Bus>();
    bench_ = std::make_unique<GuiBench>();
}

void DioTest::cleanup() {
    fmain_.reset();
    bench_.reset();
    bus_.reset();
}

void DioTest::Start(const char* module) {
    module_ = bus_->addModule(module);
    bus_->start();
    bench_->WriteSettings(
        SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=1", "SpeedI702x=5",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON",
                       "COM1=" + QByteArray::fromStdString(bus_->devicePath())}));
    fmain_ = bench_->Start();
    fmain_->statusClearTimer()->stop();
    fmain_->show();
    QVERIFY(QTest::qWaitForWindowExposed(fmain_.get()));
    QVERIFY(fmain_->connection().isOpen());
    Selector(*fmain_, "dioModule")->setAddress(3);
}

void DioTest::startUpBuildsRowsForTwentySevenLines() {
    Start("dio@3");
    QCOMPARE(page().channelCount(), 27);
    QCOMPARE(Glyphs(page()), QString(27, u'?'));
    QCOMPARE(fmain_->findChildren<DioLamp*>().size(), 27);
    const QList<int> lampsPerRow{8, 8, 8, 3};
    for (int port = 0; port < 4; ++port) {
        const QString letter(QChar(u'A' + port));
        auto* row = Control<DioPortRow>(*fmain_, ("dioPortRow" + letter).toLatin1().constData());
        QCOMPARE(row->lamps().size(), lampsPerRow[port]);
        QCOMPARE(
            Control<QLabel>(*fmain_, ("dioPortLetter" + letter).toLatin1().constData())->text(),
            letter);
        // The row's field and letter sit right after its last lamp.
        const QRect last = row->lamps().last()->geometry();
        auto* field = Control<QLineEdit>(*fmain_, ("dioInputByte" + letter).toLatin1().constData());
        QCOMPARE(field->x(), last.right() + 1 + 10);
        QVERIFY(field->isReadOnly());
    }
    QCOMPARE(page().lamp(1)->x(), 28);
    QCOMPARE(page().lamp(26)->x(), 51);
    QVERIFY(!page().lamp(0)->isCheckable()); // nothing known yet: no toggles
    QVERIFY(!page().lamp(0)->icon().isNull());
    for (LampGlyph glyph : {LampGlyph::Unknown, LampGlyph::OutputOff, LampGlyph::InputOff,
                            LampGlyph::OutputOn, LampGlyph::InputOn})
        QVERIFY2(!LampGlyphs::load().picture(glyph).isNull(),
                 qPrintable(LampGlyphs::resourceName(glyph)));
    QVERIFY(!Shown(Control<QToolButton>(*fmain_, "dioSuccessMark")));
    QCOMPARE(Control<QPushButton>(*fmain_, "dioLoadConfigButton")->text(),
             QStringLiteral("Загр.конф."));
}

void DioTest::rowsFollowTheModulesConfiguration_data() {
    QTest::addColumn<QString>("module");
    QTest::newRow("configuration read") << "dio@3";
    // The module refuses $AADC: the library finds the inputs by switching
    // every output off and reading the lines, then restores the outputs.
    QTest::newRow("configuration probed") << "dio@3,nocfg";
}

void DioTest::rowsFollowTheModulesConfiguration() {
    QFETCH(QString, module);
    Start(module.toLatin1().constData());
    const uint32_t outputsBefore = Outputs();
    auto* loadButton = Control<QPushButton>(*fmain_, "dioLoadConfigButton");
    QVERIFY(loadButton->icon().isNull());

    ClickLoad();
    QCOMPARE(Glyphs(page()), kOutputsThenInputs);
    QVERIFY(page().lamp(15)->isCheckable());
    QVERIFY(!page().lamp(15)->autoRaise());
    QVERIFY(!page().lamp(16)->isCheckable()); // an input: a flat push button
    QVERIFY(page().lamp(16)->autoRaise());
    QVERIFY(!loadButton->icon().isNull());
    QCOMPARE(Outputs() & 0xFFFFu, outputsBefore & 0xFFFFu); // the output lines as they were
    QCOMPARE(StatusText(*fmain_), QString());

    // A new configuration makes every lamp anew: an output left down stays
    // down, and nothing of the old rows stays in the window.
    page().lamp(3)->setChecked(true);
    const QPointer<DioLamp> oldLamp = page().lamp(3);
    const QPointer<QLineEdit> oldField = Control<QLineEdit>(*fmain_, "dioInputByteD");
    auto* tabs = Control<QTabWidget>(*fmain_, "pageTabs");
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(kDioPageIndex); // the user comes back to the page: read again
    QVERIFY(page().lamp(3) != oldLamp);
    QVERIFY(page().lamp(3)->isChecked());
    QCOMPARE(Glyphs(page()), kOutputsThenInputs);
    QCOMPARE(fmain_->findChildren<DioLamp*>().size(), 27);
    QCOMPARE(fmain_->findChildren<DioPortRow*>().size(), 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(oldLamp.isNull());
    QVERIFY(oldField.isNull());
}

void DioTest::lampClicksWriteOutputsAndShowInputs() {
    Start("dio@3");
    ClickLoad();
    ClickLamp(9); // down: output 9 on, written as 0
    QCOMPARE(Outputs(), 0x07FFFDFFu);
    QCOMPARE(Glyphs(page()), QString(9, u'o') + u'O' + QString(6, u'o') + QString(11, u'i'));
    QVERIFY(Shown(Control<QToolButton>(*fmain_, "dioSuccessMark")));
    QCOMPARE(InputByte(*fmain_, 'A'), QStringLiteral("FF"));
    QCOMPARE(InputByte(*fmain_, 'B'), QStringLiteral("FD")); // outputs read what they drive
    QCOMPARE(InputByte(*fmain_, 'C'), QStringLiteral("FF"));
    QCOMPARE(InputByte(*fmain_, 'D'), QStringLiteral("07"));

    // An input pulled low shows at the next click, here on the input's own
    // lamp, which sends the outputs unchanged.
    bus_->setInput(module_, 18, false);
    bus_->setInput(module_, 26, false);
    ClickLamp(18);
    QCOMPARE(Outputs(), 0x07FFFDFFu);
    QCOMPARE(Glyphs(page()), QString(9, u'o') + u'O' + QString(6, u'o') + "iiIiiiii" + "iiI");
    QCOMPARE(InputByte(*fmain_, 'C'), QStringLiteral("FB"));
    QCOMPARE(InputByte(*fmain_, 'D'), QStringLiteral("03"));

    ClickLamp(9); // up again: off
    QCOMPARE(Outputs(), 0x07FFFFFFu);
    QCOMPARE(page().lamp(9)->glyph(), LampGlyph::OutputOff);
}

void DioTest::everyLineAnOutput() {
    Start("dio@3,nocfg");
    // Before the configuration is known every line is written as an output
    // that is off, whatever is clicked.
    ClickLamp(20);
    QCOMPARE(Outputs(), 0x07FFFFFFu);
    QCOMPARE(Glyphs(page()), QString(27, u'o'));

    // With every input low the probe finds no input: all 27 lines outputs.
    bus_->setInputs(module_, 0);
    ClickLoad();
    QCOMPARE(Glyphs(page()), QString(27, u'o'));
    ClickLamp(9);
    QCOMPARE(Outputs(), 0x07FFFDFFu); // FF FD FF 07: bits 27-31 are never written
    ClickLamp(20);
    ClickLamp(24);
    ClickLamp(26);
    QCOMPARE(Outputs(), 0x02EFFDFFu);

    // A click on row D's background releases its lamps on screen only.
    const unsigned answered = bus_->state(module_).requestsAnswered;
    auto* rowD = Control<DioPortRow>(*fmain_, "dioPortRowD");
    QTest::mouseClick(rowD, Qt::LeftButton, {}, QPoint(rowD->width() - 5, rowD->height() / 2));
    QVERIFY(!page().lamp(24)->isChecked());
    QVERIFY(!page().lamp(26)->isChecked());
    QVERIFY(page().lamp(20)->isChecked());
    QCOMPARE(bus_->state(module_).requestsAnswered, answered);
    ClickLamp(0);
    QCOMPARE(Outputs(), 0x07EFFDFEu);
}

void DioTest::failuresAreReportedAndChangeNothing_data() {
    QTest::addColumn<bool>("modbus"); // else the line is closed
    QTest::addColumn<QString>("message");
    QTest::newRow("line closed") << false << QStringLiteral("Порт не открыт ");
    // MODBUS has no form of the discrete module's operations.
    QTest::newRow("MODBUS") << true
                            << QStringLiteral(
                                   "Команда не выполнена или не поддерживается устройством!");
}

void DioTest::failuresAreReportedAndChangeNothing() {
    QFETCH(bool, modbus);
    QFETCH(QString, message);
    Start("dio@3");
    ClickLoad();
    ClickLamp(9);
    if (modbus)
        QTest::mouseClick(Control<QPushButton>(*fmain_, "protocolSwitchButton"), Qt::LeftButton);
    else
        QCOMPARE(fmain_->connection().close(), 0);
    const unsigned answered = bus_->state(module_).requestsAnswered;

    const QPointer<DioLamp> lamp = page().lamp(9);
    ClickLoad();
    QVERIFY(StatusText(*fmain_).endsWith(message));
    QCOMPARE(page().lamp(9), lamp.data()); // the rows stay as they were

    fmain_->statusBar()->clearMessage();
    ClickLamp(9); // released: shown off, though the write fails
    QVERIFY(StatusText(*fmain_).endsWith(message));
    QCOMPARE(page().lamp(9)->glyph(), LampGlyph::OutputOff);
    QVERIFY(!Shown(Control<QToolButton>(*fmain_, "dioSuccessMark")));
    QCOMPARE(bus_->state(module_).requestsAnswered, answered);
    QCOMPARE(Outputs(), 0x07FFFDFFu);
    QVERIFY(bench_->Boxes.isEmpty());
}

void DioTest::lineCountsThePageCannotShow() {
    Start("dio@3");
    for (int count : {0, -1, 33}) {
        bench_->Boxes.clear();
        page().buildChannelRows(count);
        QCOMPARE(bench_->Boxes.size(), 1);
        QVERIFY2(bench_->Boxes[0].contains(QString::number(count)), qPrintable(bench_->Boxes[0]));
        QCOMPARE(page().channelCount(), 27); // the rows stay
        QCOMPARE(fmain_->findChildren<DioLamp*>().size(), 27);
    }

    // Twelve lines: rows A and B only. The module's inputs on lines 16-26
    // have no lamps: said once, not at every read.
    bench_->Boxes.clear();
    page().buildChannelRows(12);
    QCOMPARE(fmain_->findChildren<DioLamp*>().size(), 12);
    QCOMPARE(fmain_->findChildren<DioPortRow*>().size(), 2);
    QVERIFY(!fmain_->findChild<QLineEdit*>(QStringLiteral("dioInputByteC")));
    ClickLoad();
    QCOMPARE(Glyphs(page()), QString(12, u'o'));
    QCOMPARE(bench_->Boxes.size(), 1);
    QVERIFY(bench_->Boxes[0].contains(QStringLiteral("0..11")));
    ClickLoad();
    QCOMPARE(bench_->Boxes.size(), 1);
    ClickLamp(3);
    QCOMPARE(Outputs(), 0x00000FF7u); // only lines 0-11 written, line 3 on
}

MODTEST_GUI_MAIN(DioTest)
#include "dio_test.moc"
