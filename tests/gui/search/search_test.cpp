// SPDX-License-Identifier: GPL-3.0-or-later
// The module search against a simulated bus: scans over one and two rates,
// quick and thorough, stop and clear, and the double-click that opens a found
// module on its page.
#include "controls/form_controls.h"
#include "controls/gauge.h"
#include "controls/updown.h"
#include "gui_bench.h"
#include "panels/dac_page.h"
#include "panels/main_page.h"
#include "panels/search_box.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <modsim/bus.h>

using namespace guitest;

namespace {

using Rows = QList<QStringList>;

// Every row of the result grid below the header row.
Rows GridRows(QTableWidget* grid) {
    // Row 0 is the header and is skipped; only the first four columns are read, with a missing
    // item read as "".
    Rows rows;
    for (int r = 1; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells;
    }
    return rows;
}

// Only ticks, never unticks, so the ticked set is the one left by Start plus `items`. Per the
// tests, index 4 is 9600.
void TickRates(MainWindow& fmain, std::initializer_list<int> items) {
    auto* list = Control<QListWidget>(fmain, "searchRateList");
    for (int i : items)
        list->item(i)->setCheckState(Qt::Checked);
}

QTableWidget* Grid(MainWindow& fmain) {
    return Control<QTableWidget>(fmain, "foundModulesGrid");
}

Gauge* ProgressGauge(MainWindow& fmain) {
    return Control<Gauge>(fmain, "searchProgress");
}

QLabel* StartLabel(MainWindow& fmain) {
    return Control<QLabel>(fmain, "searchStartLabel");
}

void ClickStartLabel(MainWindow& fmain) {
    // The label acts as the start and stop control, so it is clicked with the mouse.
    QTest::mouseClick(Control<QLabel>(fmain, "searchStartLabel"), Qt::LeftButton);
}

// The scan runs from timer ticks: a click that starts one returns at once.
// Clicks and waits until the scan has finished or been stopped.
void ClickStartLabelAndAwaitTheEnd(MainWindow& fmain, const SearchBox& search) {
    ClickStartLabel(fmain);
    // The scan advances on timer ticks. QTRY keeps the event loop running, for up to 120 s, until
    // isScanning turns false.
    QTRY_VERIFY_WITH_TIMEOUT(!search.isScanning(), 120000);
}

// The library's trace of the line (MODPROTO_TRACE), written while it lives:
// what the search sent and heard.
class LineTrace {
public:
    // The variable holds the file's path only while the object lives; the tests create it just
    // before the scan it records.
    LineTrace() : path_(dir_.filePath("trace.log")) { qputenv("MODPROTO_TRACE", path_.toUtf8()); }
    ~LineTrace() { qunsetenv("MODPROTO_TRACE"); }
    QList<QByteArray> records() const {
        QFile file(path_);
        // A missing file gives no records, so requests() returns 0 and silentWaits() an empty
        // list.
        if (!file.open(QIODevice::ReadOnly)) return {};
        // The text after the final newline is an empty record; requests() and silentWaits() both
        // skip it.
        return file.readAll().split('\n');
    }
    // Requests sent so far.
    int requests() const {
        // A record containing " > " counts as one sent request.
        int count = 0;
        for (const QByteArray& record : records())
            if (record.contains(" > ")) ++count;
        return count;
    }
    // How long each request that met silence waited for it, in seconds.
    QList<double> silentWaits() const {
        // Field 0 is read as the time in seconds and field 2 as the direction. A "<" record ending
        // in "silence" is paired with the latest ">": sent at 1.000 and silent at 1.021 gives
        // 0.021.
        QList<double> waits;
        double sentAt = -1;
        for (const QByteArray& record : records()) {
            const QList<QByteArray> fields = record.split(' ');
            // Records with fewer than five fields are ignored, among them the empty last one.
            if (fields.size() < 5) continue;
            if (fields[2] == ">") sentAt = fields[0].toDouble();
            // A silence before any request has no start time and is not counted.
            if (fields[2] == "<" && record.endsWith("silence") && sentAt >= 0)
                waits << fields[0].toDouble() - sentAt;
        }
        return waits;
    }

private:
    // Declared before path_ so it is built first; path_ is set from dir_.filePath, and the file
    // goes when the directory does.
    QTemporaryDir dir_;
    QString path_;
};

void DoubleClickRow(MainWindow& fmain, int row) {
    auto* grid = Control<QTableWidget>(fmain, "foundModulesGrid");
    // The centre of column 1 of `row` in viewport coordinates; it needs a laid-out, shown grid.
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    // A single click selects the row before the double click, as a user's clicks do.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The name the module at `address` gives over the main connection, or the result code.
QString NameAt(MainWindow& fmain, uint8_t address, uint8_t checksum) {
    char name[30] = {};
    // Starts at -1, so a result the call leaves unset is reported as that number rather than as
    // success.
    int32_t result = -1;
    ReadModuleName(fmain.connection().handle(), address, name, checksum, &result);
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
    void thoroughScanListsTheSameWithEveryReadAtTheFullWindow();
    void stopEndsTheScanBeforeTheNextProbe();
    void doubleClickOpensTheModulesPage_data();
    void doubleClickOpensTheModulesPage();

private:
    FmainPtr Start();
    // bench_ is reset before bus_ in cleanup, so the program lets go of the simulated line before
    // the bus goes.
    std::unique_ptr<modsim::Bus> bus_;
    std::unique_ptr<GuiBench> bench_;
};

void SearchTest::init() {
    bus_ = std::make_unique<modsim::Bus>();
    bench_ = std::make_unique<GuiBench>();
}

void SearchTest::cleanup() {
    bench_.reset();
    bus_.reset();
}

// Port COM1 on the bus, 300 bit/s (so a double-click visibly changes the rate),
// a short read window.
FmainPtr SearchTest::Start() {
    // The bus is started first because its device path goes into the COM1 line of the settings.
    bus_->start();
    bench_->WriteSettings(
        SettingsLines({"Port=1", "Speed=1", "AutoOpen=0", "PortI702x=1", "SpeedI702x=1",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=DCON",
                       "COM1=" + QByteArray::fromStdString(bus_->devicePath())}));
    FmainPtr fmain = bench_->Start();
    fmain->statusClearTimer()->stop();
    // Shown and waited on so the grid gets geometry for visualRect and the mouse events land on
    // it.
    fmain->show();
    if (!QTest::qWaitForWindowExposed(fmain.get())) qFatal("window not exposed");
    return fmain;
}

void SearchTest::oneRateFindsModulesWithTheirChecksumMark() {
    // Modules are added with a name, an address and a rate; ",crc" shows as "Есть" in the CRC
    // column, and 0x20 is hexadecimal.
    bus_->addModule("hmi@5:9600,crc");
    bus_->addModule("keys@0x20:9600");
    bus_->addModule("dio@3:19200"); // another rate: not found
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    TickRates(*fmain, {4}); // 9600
    ClickStartLabelAndAwaitTheEnd(*fmain, search);

    // Found modules are listed by address with addresses in hex, and an empty row closes the list.
    QCOMPARE(GridRows(Grid(*fmain)), (Rows{{"05", "9600", "OPXDISP", QStringLiteral("Есть")},
                                           {"20", "9600", "OPXKEYS", ""},
                                           {"", "", "", ""}}));
    QCOMPARE(Grid(*fmain)->item(0, 2)->text(), QStringLiteral("Модуль"));
    QVERIFY(Shown(Grid(*fmain)));
    // 256 addresses per ticked rate; with two rates the scan counts to 512.
    QCOMPARE(ProgressGauge(*fmain)->maxValue(), 256);
    QCOMPARE(ProgressGauge(*fmain)->progress(), 256);
    // After a finished scan the label shows the last address probed and the last rate.
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Адр:FF, Скор:9600"));
    // The finished search stays active, with its grid shown, until a double click or a click on
    // the label.
    QVERIFY(search.isActive());
    // Row 2 is the empty last row.
    QCOMPARE(search.selectedRow(), 2);
    // The scan leaves no connection open.
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));

    DoubleClickRow(*fmain, 1);
    QCOMPARE(search.selectedRow(), 1);
    QVERIFY(!Shown(Grid(*fmain)));
    QVERIFY(!search.isActive());
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Начать поиск"));
    QVERIFY(fmain->connection().handle() != 0);
    QCOMPARE(Control<QPushButton>(*fmain, "openButton")->text(), QStringLiteral("Закрыть"));
    // The port is opened at the module's rate, and the speed arrows and field follow it.
    QCOMPARE(fmain->connection().baud(), 9600);
    QCOMPARE(Control<UpDown>(*fmain, "speedArrows")->position(), 5);
    QCOMPARE(Control<QLineEdit>(*fmain, "speedEdit")->text(), QStringLiteral("9600"));
    // OPXDISP is a panel module, so page 1 is shown, as in the "panel" data row.
    QCOMPARE(Control<QTabWidget>(*fmain, "pageTabs")->currentIndex(), 1);
    // Both the page's selector and the general one take the address and the CRC setting.
    for (const char* name : {"hmiModule", "generalModule"}) {
        ModuleSelector* target = Selector(*fmain, name);
        QCOMPARE(target->addressEdit()->text(), QStringLiteral("05"));
        QCOMPARE(target->address(), 5);
        QVERIFY(target->checksumBox()->isChecked());
        QCOMPARE(target->checksum(), 1);
    }
    QVERIFY(Control<QCheckBox>(*fmain, "reportedChecksumBox")->isChecked());
    // A real read over the newly opened connection, with checksum 1, answers with the module's
    // name.
    QCOMPARE(NameAt(*fmain, 5, 1), QStringLiteral("OPXDISP")); // open at the module's rate
}

void SearchTest::twoRatesListEveryModuleOnceAndClosePort() {
    bus_->addModule("hmi@5:9600,crc");
    // An address is probed at each ticked rate, so a module is listed once for its own rate.
    bus_->addModule("adc@5:19200"); // same address, other rate: a row of its own
    bus_->addModule("dio@0x1F:19200");
    bus_->addModule("dac@0x80:9600,crc");
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    // Opened first so the test can show that the scan closes it: handle 0, "Открыть" again and
    // openMark hidden.
    Control<QPushButton>(*fmain, "openButton")->click(); // the scan closes an open port
    QVERIFY(fmain->connection().handle() != 0);
    TickRates(*fmain, {5, 4});
    ClickStartLabelAndAwaitTheEnd(*fmain, search);

    QCOMPARE(GridRows(Grid(*fmain)), (Rows{{"05", "9600", "OPXDISP", QStringLiteral("Есть")},
                                           {"05", "19200", "QLEX-ADC", ""},
                                           {"1F", "19200", "QLEX-DIO", ""},
                                           {"80", "9600", "7024", QStringLiteral("Есть")},
                                           {"", "", "", ""}}));
    // 2 × 256 probes.
    QCOMPARE(ProgressGauge(*fmain)->maxValue(), 512);
    QCOMPARE(ProgressGauge(*fmain)->progress(), 512);
    // The 19200 rate is probed last, so the label ends on it.
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Адр:FF, Скор:19200"));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    QCOMPARE(Control<QPushButton>(*fmain, "openButton")->text(), QStringLiteral("Открыть"));
    QVERIFY(!Shown(Control<QWidget>(*fmain, "openMark")));

    // The click clears the finished list and does not start a new scan.
    ClickStartLabel(*fmain); // a finished list is cleared by the next click
    QVERIFY(!Shown(Grid(*fmain)));
    QVERIFY(!search.isActive());
    QCOMPARE(ProgressGauge(*fmain)->progress(), 0);
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Начать поиск"));
}

void SearchTest::stopDuringAScanAndStartAgain() {
    bus_->addModule("hmi@0");
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    TickRates(*fmain, {4});
    // The progress value at which the test clicks; progressAtStop records that the click happened.
    int stopAt = 3;
    int progressAtStop = -1;
    // The user's second click arrives while the scan processes window messages.
    connect(
        ProgressGauge(*fmain), &QProgressBar::valueChanged, fmain.get(),
        [&](int value) {
            // The isActive check lets the stopped scan's later value changes pass without another
            // click.
            if (value == stopAt && search.isActive()) {
                progressAtStop = value;
                ClickStartLabel(*fmain);
            }
        },
        Qt::QueuedConnection);
    // This wait ends through the stop at 3, well before the 256 probes.
    ClickStartLabelAndAwaitTheEnd(*fmain, search);
    QCOMPARE(progressAtStop, 3);
    QVERIFY(!search.isActive());
    QVERIFY(!Shown(Grid(*fmain)));
    QCOMPARE(ProgressGauge(*fmain)->progress(), 0);
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Начать поиск"));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));

    // The lambda reads stopAt by reference, so the second scan is stopped at 1.
    stopAt = 1; // the click after a stop starts a new scan
    progressAtStop = -1;
    ClickStartLabelAndAwaitTheEnd(*fmain, search);
    QCOMPARE(progressAtStop, 1);
    QVERIFY(!search.isActive());
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Начать поиск"));
}

void SearchTest::noRateTicked() {
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    ClickStartLabel(*fmain);
    QVERIFY(Shown(Grid(*fmain)));
    // With no rate ticked the grid has the header and one empty row, and nothing is probed
    // (maximum 0).
    QCOMPARE(Grid(*fmain)->rowCount(), 2);
    QCOMPARE(Grid(*fmain)->item(0, 0)->text(), QStringLiteral("Адрес"));
    QCOMPARE(Grid(*fmain)->item(0, 1)->text(), QStringLiteral("Скорость"));
    QCOMPARE(Grid(*fmain)->item(0, 3)->text(), QStringLiteral("CRC"));
    QCOMPARE(ProgressGauge(*fmain)->maxValue(), 0);
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Старт поиска модулей"));
    QVERIFY(search.isActive());
    // The second click clears the grid and resets the label.
    ClickStartLabel(*fmain);
    QVERIFY(!Shown(Grid(*fmain)));
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Начать поиск"));
}

void SearchTest::thoroughScanListsTheSameWithEveryReadAtTheFullWindow() {
    bus_->addModule("hmi@5:9600,crc");
    bus_->addModule("keys@0x20:9600");
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    auto* thorough = Control<QCheckBox>(*fmain, "thoroughSearchBox");
    QCOMPARE(thorough->text(), QStringLiteral("Тщательно"));
    QVERIFY(!thorough->toolTip().isEmpty());
    // The box is unticked by default.
    QVERIFY(!thorough->isChecked()); // quick unless asked
    thorough->setChecked(true);
    TickRates(*fmain, {4});
    // Created after the window starts and the rates are ticked, right before the scan it records.
    const LineTrace trace;
    ClickStartLabelAndAwaitTheEnd(*fmain, search);

    QCOMPARE(GridRows(Grid(*fmain)), (Rows{{"05", "9600", "OPXDISP", QStringLiteral("Есть")},
                                           {"20", "9600", "OPXKEYS", ""},
                                           {"", "", "", ""}}));
    QCOMPARE(ProgressGauge(*fmain)->progress(), 256);
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Адр:FF, Скор:9600"));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
    // Two reads an address, each silent one waiting out the port's 20 ms.
    const QList<double> waits = trace.silentWaits();
    // 2 × 256 = 512 reads, three of them answered, leaves 509 silent waits.
    QCOMPARE(waits.size(), 2 * 256 - 3);
    // 0.0195 s leaves half a millisecond below the 20 ms PortTimeout as timing margin.
    for (double wait : waits)
        QVERIFY2(wait >= 0.0195, QByteArray::number(wait));
}

void SearchTest::stopEndsTheScanBeforeTheNextProbe() {
    bus_->addModule("hmi@0");
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    // Two rates give 512 probes, so the scan is still running when progress reaches 40.
    TickRates(*fmain, {4, 5});
    const LineTrace trace;
    int requestsAtStop = -1;
    // The user's click comes between two probes, as a window event does.
    connect(
        ProgressGauge(*fmain), &QProgressBar::valueChanged, fmain.get(),
        [&](int value) {
            if (value == 40 && search.isScanning()) {
                // The trace count is taken just before the click, to compare with the count after
                // it.
                requestsAtStop = trace.requests();
                ClickStartLabel(*fmain);
            }
        },
        Qt::QueuedConnection);
    ClickStartLabelAndAwaitTheEnd(*fmain, search);
    QVERIFY(requestsAtStop > 0);
    QVERIFY(!search.isActive());
    QVERIFY(!Shown(Grid(*fmain)));
    QCOMPARE(StartLabel(*fmain)->text(), QStringLiteral("Начать поиск"));
    // 200 ms gives any probe the scan still had queued time to reach the trace.
    QTest::qWait(200);
    QCOMPARE(trace.requests(), requestsAtStop); // nothing sent after the click
    int32_t result = -1;
    // The library reports nothing to close on handle 0, so the scan closed its own port when
    // stopped.
    ClosePort(0, &result); // the library holds no port: the scan closed its own
    QCOMPARE(result, int32_t(MODPROTO_NOTHING_TO_CLOSE));
    QCOMPARE(fmain->connection().handle(), modproto_handle(0));
}

void SearchTest::doubleClickOpensTheModulesPage_data() {
    QTest::addColumn<QStringList>("row");  // address, rate, name, CRC cells
    QTest::addColumn<int>("page");         // the page made active
    QTest::addColumn<QString>("selector"); // the page's module selector
    QTest::addColumn<int>("baud");         // PortBaud afterwards
    const QString yes = QStringLiteral("Есть");
    QTest::newRow("panel") << QStringList{"05", "9600", "OPXDISP", yes} << 1 << "hmiModule" << 9600;
    QTest::newRow("analog") << QStringList{"1F", "19200", "QLEX-ADC", ""} << 2 << "adcModule"
                            << 19200;
    QTest::newRow("discrete") << QStringList{"03", "9600", "QLEX-DIO", yes} << 3 << "dioModule"
                              << 9600;
    QTest::newRow("output") << QStringList{"0A", "19200", "7024", yes} << 4 << "dacModule" << 19200;
    QTest::newRow("keypad") << QStringList{"80", "9600", "OPXKEYS", ""} << 5 << "keyboardTestModule"
                            << 9600;
    QTest::newRow("unknown") << QStringList{"C4", "9600", "I-7017", yes} << 0 << "generalModule"
                             << 9600;
    // The empty last row has no rate: nothing happens.
    QTest::newRow("no rate") << QStringList{"", "", "", ""} << -1 << "" << 300;
}

void SearchTest::doubleClickOpensTheModulesPage() {
    QFETCH(QStringList, row);
    QFETCH(int, page);
    QFETCH(QString, selector);
    QFETCH(int, baud);
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    QTableWidget* grid = Grid(*fmain);
    // The grid is filled by hand instead of by a scan: row 0 stays empty as the header, row 1
    // takes the data and row 2 is the empty last row.
    grid->show();
    grid->setRowCount(3);
    for (int c = 0; c < 4; ++c)
        grid->setItem(1, c, new QTableWidgetItem(row[c]));
    DoubleClickRow(*fmain, 1);

    auto* pages = Control<QTabWidget>(*fmain, "pageTabs");
    // On the empty row the grid stays, nothing opens, the first page stays current and the rate
    // stays at 300.
    if (page < 0) {
        QVERIFY(Shown(grid));
        QVERIFY(!search.isActive()); // unchanged
        QCOMPARE(fmain->connection().handle(), modproto_handle(0));
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(fmain->connection().baud(), baud);
        return;
    }
    // The address cell is hexadecimal: "C4" gives 196 and "0A" gives 10.
    const uint8_t address = static_cast<uint8_t>(row[0].toInt(nullptr, 16));
    // A non-empty CRC cell means checksum 1.
    const uint8_t checksum = row[3].isEmpty() ? 0 : 1;
    QVERIFY(!Shown(grid));
    QVERIFY(fmain->connection().handle() != 0);
    QCOMPARE(fmain->connection().baud(), baud);
    QCOMPARE(pages->currentIndex(), page);
    QVERIFY(pages->isTabVisible(page));
    ModuleSelector* target = Selector(*fmain, selector.toLatin1().constData());
    QCOMPARE(target->addressEdit()->text(), row[0]);
    // The box is checked only on selectors that have one; address() and checksum() are checked on
    // all of them.
    if (target->hasChecksumBox()) QCOMPARE(target->checksumBox()->isChecked(), checksum == 1);
    QCOMPARE(target->address(), address);
    QCOMPARE(target->checksum(), checksum);
    // The general selector takes the address and checksum whatever page opens.
    ModuleSelector* general = Selector(*fmain, "generalModule");
    QCOMPARE(general->address(), address);
    QCOMPARE(general->checksum(), checksum);
    QCOMPARE(general->checksumBox()->isChecked(), checksum == 1);
    // Page 4 is the output module's page, as in the "output" data row.
    if (page == 4) { // the output module's page takes the rate for its own line
        QCOMPARE(fmain->page<DacPage>()->line().baud, baud);
        QCOMPARE(Control<UpDown>(*fmain, "dacSpeedArrows")->position(), 6);
        QCOMPARE(Control<QLineEdit>(*fmain, "dacSpeedEdit")->text(), QString::number(baud));
    }
}

MODTEST_GUI_MAIN(SearchTest)
#include "search_test.moc"
