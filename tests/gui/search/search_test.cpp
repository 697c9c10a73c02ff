// The module search against a simulated bus: scans over one and two rates,
// stop and clear, and the double-click that opens a found module on its page.
#include "form_controls.h"
#include "gauge.h"
#include "gui_bench.h"
#include "panels/main_page.h"
#include "panels/search_box.h"
#include "updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <modsim/bus.h>

using namespace guitest;

namespace {

using Rows = QList<QStringList>;

// Every row of the result grid below the header row.
Rows GridRows(QTableWidget* grid) {
    Rows rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells;
    }
    return rows;
}

void TickRates(TFmain& fmain, std::initializer_list<int> items) {
    auto* list = Control<QListWidget>(fmain, "CheckListBox1");
    for (int i : items)
        list->item(i)->setCheckState(Qt::Checked);
}

void ClickLabel30(TFmain& fmain) {
    QTest::mouseClick(Control<QLabel>(fmain, "Label30"), Qt::LeftButton);
}

void DoubleClickRow(TFmain& fmain, int row) {
    auto* grid = Control<QTableWidget>(fmain, "StringGrid1");
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The name the module at `address` gives over the main connection, or the result code.
QString NameAt(TFmain& fmain, uint8_t address, uint8_t checksum) {
    char name[30] = {};
    int32_t result = -1;
    ReadModuleName(fmain.PortHandle, address, name, checksum, &result);
    return result == 0 ? QString::fromLatin1(name) : QString::number(result);
}

} // namespace

class SearchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneRateFindsModulesWithTheirChecksumMark();
    void twoRatesListEveryModuleOnceAndClosePort();
    void stopDuringAScanAndStartAgain();
    void noRateTicked();
    void doubleClickOpensTheModulesPage_data();
    void doubleClickOpensTheModulesPage();

private:
    FmainPtr Start();
    std::unique_ptr<modsim::Bus> bus_;
    std::unique_ptr<TGuiBench> bench_;
};

void SearchTest::init() {
    bus_ = std::make_unique<modsim::Bus>();
    bench_ = std::make_unique<TGuiBench>();
}

void SearchTest::cleanup() {
    bench_.reset();
    bus_.reset();
}

// Port COM1 on the bus, 300 bit/s (so a double-click visibly changes the rate),
// a short read window.
FmainPtr SearchTest::Start() {
    bus_->start();
    bench_->WriteSettings(
        SettingsLines({"Port=1", "Speed=1", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON",
                       "COM1=" + QByteArray::fromStdString(bus_->devicePath())}));
    FmainPtr fmain = bench_->Start();
    fmain->Timer4->stop();
    fmain->show();
    if (!QTest::qWaitForWindowExposed(fmain.get())) qFatal("window not exposed");
    return fmain;
}

void SearchTest::oneRateFindsModulesWithTheirChecksumMark() {
    bus_->addModule("hmi@5:9600,crc");
    bus_->addModule("keys@0x20:9600");
    bus_->addModule("dio@3:19200"); // another rate: not found
    FmainPtr fmain = Start();
    TSearchBox& search = *fmain->MainPage->SearchBox;
    TickRates(*fmain, {4}); // 9600
    ClickLabel30(*fmain);

    QCOMPARE(GridRows(search.StringGrid1), (Rows{{"05", "9600", "OPXDISP", QStringLiteral("Есть")},
                                                 {"20", "9600", "OPXKEYS", ""},
                                                 {"", "", "", ""}}));
    QCOMPARE(search.StringGrid1->item(0, 2)->text(), QStringLiteral("Модуль"));
    QVERIFY(Shown(search.StringGrid1));
    QCOMPARE(search.CGauge5->MaxValue(), 256);
    QCOMPARE(search.CGauge5->Progress(), 256);
    QCOMPARE(search.Label30->text(), QStringLiteral("Адр:FF, Скор:9600"));
    QCOMPARE(search.SearchActive, 1);
    QCOMPARE(search.SelectedRow, 2);
    QCOMPARE(fmain->PortHandle, modproto_handle(0));

    DoubleClickRow(*fmain, 1);
    QCOMPARE(search.SelectedRow, 1);
    QVERIFY(!Shown(search.StringGrid1));
    QCOMPARE(search.SearchActive, 0);
    QCOMPARE(search.Label30->text(), QStringLiteral("Начать поиск"));
    QVERIFY(fmain->PortHandle != 0);
    QCOMPARE(Control<QPushButton>(*fmain, "Button1")->text(), QStringLiteral("Закрыть"));
    QCOMPARE(fmain->PortBaud, 9600);
    QCOMPARE(Control<TUpDown>(*fmain, "UpDown2")->Position(), 5);
    QCOMPARE(Control<QLineEdit>(*fmain, "Edit2")->text(), QStringLiteral("9600"));
    QCOMPARE(Control<QTabWidget>(*fmain, "PageControl1")->currentIndex(), 1);
    QCOMPARE(Control<QLineEdit>(*fmain, "Edit3")->text(), QStringLiteral("05"));
    QCOMPARE(fmain->HmiAddress, 5);
    QVERIFY(Control<QCheckBox>(*fmain, "CheckBox9")->isChecked());
    QVERIFY(Control<QCheckBox>(*fmain, "CheckBox10")->isChecked());
    QCOMPARE(fmain->HmiChecksum, 1);
    QCOMPARE(Control<QLineEdit>(*fmain, "Edit37")->text(), QStringLiteral("05"));
    QCOMPARE(fmain->GeneralAddress, 5);
    QVERIFY(Control<QCheckBox>(*fmain, "CheckBox16")->isChecked());
    QCOMPARE(fmain->GeneralChecksum, 1);
    QCOMPARE(NameAt(*fmain, 5, 1), QStringLiteral("OPXDISP")); // open at the module's rate
}

void SearchTest::twoRatesListEveryModuleOnceAndClosePort() {
    bus_->addModule("hmi@5:9600,crc");
    bus_->addModule("adc@5:19200"); // same address, other rate: a row of its own
    bus_->addModule("dio@0x1F:19200");
    bus_->addModule("dac@0x80:9600,crc");
    FmainPtr fmain = Start();
    TSearchBox& search = *fmain->MainPage->SearchBox;
    Control<QPushButton>(*fmain, "Button1")->click(); // the scan closes an open port
    QVERIFY(fmain->PortHandle != 0);
    TickRates(*fmain, {5, 4});
    ClickLabel30(*fmain);

    QCOMPARE(GridRows(search.StringGrid1), (Rows{{"05", "9600", "OPXDISP", QStringLiteral("Есть")},
                                                 {"05", "19200", "QLEX-ADC", ""},
                                                 {"1F", "19200", "QLEX-DIO", ""},
                                                 {"80", "9600", "7024", QStringLiteral("Есть")},
                                                 {"", "", "", ""}}));
    QCOMPARE(search.CGauge5->MaxValue(), 512);
    QCOMPARE(search.CGauge5->Progress(), 512);
    QCOMPARE(search.Label30->text(), QStringLiteral("Адр:FF, Скор:19200"));
    QCOMPARE(fmain->PortHandle, modproto_handle(0));
    QCOMPARE(Control<QPushButton>(*fmain, "Button1")->text(), QStringLiteral("Открыть"));
    QVERIFY(!Shown(Control<QWidget>(*fmain, "SpeedButton1")));

    ClickLabel30(*fmain); // a finished list is cleared by the next click
    QVERIFY(!Shown(search.StringGrid1));
    QCOMPARE(search.SearchActive, 0);
    QCOMPARE(search.CGauge5->Progress(), 0);
    QCOMPARE(search.Label30->text(), QStringLiteral("Начать поиск"));
}

void SearchTest::stopDuringAScanAndStartAgain() {
    bus_->addModule("hmi@0");
    FmainPtr fmain = Start();
    TSearchBox& search = *fmain->MainPage->SearchBox;
    TickRates(*fmain, {4});
    int stopAt = 3;
    int progressAtStop = -1;
    // The user's second click arrives while the scan processes window messages.
    connect(
        search.CGauge5, &QProgressBar::valueChanged, fmain.get(),
        [&](int value) {
            if (value == stopAt && search.SearchActive == 1) {
                progressAtStop = value;
                ClickLabel30(*fmain);
            }
        },
        Qt::QueuedConnection);
    ClickLabel30(*fmain);
    QCOMPARE(progressAtStop, 3);
    QCOMPARE(search.SearchActive, 0);
    QVERIFY(!Shown(search.StringGrid1));
    QCOMPARE(search.CGauge5->Progress(), 0);
    QCOMPARE(search.Label30->text(), QStringLiteral("Начать поиск"));
    QCOMPARE(fmain->PortHandle, modproto_handle(0));

    stopAt = 1; // the click after a stop starts a new scan
    progressAtStop = -1;
    ClickLabel30(*fmain);
    QCOMPARE(progressAtStop, 1);
    QCOMPARE(search.SearchActive, 0);
    QCOMPARE(search.Label30->text(), QStringLiteral("Начать поиск"));
}

void SearchTest::noRateTicked() {
    FmainPtr fmain = Start();
    TSearchBox& search = *fmain->MainPage->SearchBox;
    ClickLabel30(*fmain);
    QVERIFY(Shown(search.StringGrid1));
    QCOMPARE(search.StringGrid1->rowCount(), 2);
    QCOMPARE(search.StringGrid1->item(0, 0)->text(), QStringLiteral("Адрес"));
    QCOMPARE(search.StringGrid1->item(0, 1)->text(), QStringLiteral("Скорость"));
    QCOMPARE(search.StringGrid1->item(0, 3)->text(), QStringLiteral("CRC"));
    QCOMPARE(search.CGauge5->MaxValue(), 0);
    QCOMPARE(search.Label30->text(), QStringLiteral("Старт поиска модулей"));
    QCOMPARE(search.SearchActive, 1);
    ClickLabel30(*fmain);
    QVERIFY(!Shown(search.StringGrid1));
    QCOMPARE(search.Label30->text(), QStringLiteral("Начать поиск"));
}

void SearchTest::doubleClickOpensTheModulesPage_data() {
    QTest::addColumn<QStringList>("row"); // address, rate, name, CRC cells
    QTest::addColumn<int>("page");        // the page made active
    QTest::addColumn<QString>("edit");    // the page's address edit
    QTest::addColumn<QString>("box");     // the page's checksum box, if it has one
    QTest::addColumn<int>("baud");        // PortBaud afterwards
    const QString yes = QStringLiteral("Есть");
    QTest::newRow("panel") << QStringList{"05", "9600", "OPXDISP", yes} << 1 << "Edit3"
                           << "CheckBox9" << 9600;
    QTest::newRow("analog") << QStringList{"1F", "19200", "QLEX-ADC", ""} << 2 << "Edit36"
                            << "" << 19200;
    QTest::newRow("discrete") << QStringList{"03", "9600", "QLEX-DIO", yes} << 3 << "Edit30"
                              << "" << 9600;
    QTest::newRow("output") << QStringList{"0A", "19200", "7024", yes} << 4 << "Edit42"
                            << "" << 19200;
    QTest::newRow("keypad") << QStringList{"80", "9600", "OPXKEYS", ""} << 5 << "Edit49"
                            << "CheckBox19" << 9600;
    QTest::newRow("unknown") << QStringList{"C4", "9600", "I-7017", yes} << 0 << "Edit37"
                             << "" << 9600;
    // The empty last row has no rate: nothing happens.
    QTest::newRow("no rate") << QStringList{"", "", "", ""} << -1 << ""
                             << "" << 300;
}

void SearchTest::doubleClickOpensTheModulesPage() {
    QFETCH(QStringList, row);
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(QString, box);
    QFETCH(int, baud);
    FmainPtr fmain = Start();
    TSearchBox& search = *fmain->MainPage->SearchBox;
    QTableWidget* grid = search.StringGrid1;
    grid->show();
    grid->setRowCount(3);
    for (int c = 0; c < 4; ++c)
        grid->setItem(1, c, new QTableWidgetItem(row[c]));
    search.SearchActive = 1; // a finished scan
    DoubleClickRow(*fmain, 1);

    auto* pages = Control<QTabWidget>(*fmain, "PageControl1");
    if (page < 0) {
        QVERIFY(Shown(grid));
        QCOMPARE(search.SearchActive, 1);
        QCOMPARE(fmain->PortHandle, modproto_handle(0));
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(fmain->PortBaud, baud);
        return;
    }
    const uint8_t address = static_cast<uint8_t>(row[0].toInt(nullptr, 16));
    const uint8_t checksum = row[3].isEmpty() ? 0 : 1;
    QVERIFY(!Shown(grid));
    QVERIFY(fmain->PortHandle != 0);
    QCOMPARE(fmain->PortBaud, baud);
    QCOMPARE(pages->currentIndex(), page);
    QVERIFY(pages->isTabVisible(page));
    QCOMPARE(fmain->findChild<QLineEdit*>(edit)->text(), row[0]);
    if (!box.isEmpty()) QCOMPARE(fmain->findChild<QCheckBox*>(box)->isChecked(), checksum == 1);
    QCOMPARE(fmain->GeneralAddress, address);
    QCOMPARE(fmain->GeneralChecksum, checksum);
    QCOMPARE(Control<QCheckBox>(*fmain, "CheckBox16")->isChecked(), checksum == 1);
    const std::pair<uint8_t, uint8_t> pageState[] = {
        {fmain->GeneralAddress, fmain->GeneralChecksum},
        {fmain->HmiAddress, fmain->HmiChecksum},
        {fmain->AdcAddress, fmain->AdcChecksum},
        {fmain->DioAddress, fmain->DioChecksum},
        {fmain->DacAddress, fmain->DacChecksum},
        {fmain->KbdTestAddress, fmain->KbdTestChecksum}};
    QCOMPARE(pageState[page].first, address);
    QCOMPARE(pageState[page].second, checksum);
    if (page == 4) { // the output module's page takes the rate for its own line
        QCOMPARE(fmain->DacPortBaud, baud);
        QCOMPARE(Control<TUpDown>(*fmain, "UpDown23")->Position(), 6);
        QCOMPARE(Control<QLineEdit>(*fmain, "Edit41")->text(), QString::number(baud));
    }
}

MODTEST_GUI_MAIN(SearchTest)
#include "search_test.moc"
