// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor: what it makes of known frames, the library's trace
// reaching it through the program's pipe while the program talks to
// simulated modules (a module search included; the window open while DCON
// and MODBUS operations run), every byte value in its text column, lines too
// long to be records skipped and counted, pause, clear, the address filter,
// the bound on its rows, saving as text and CSV; and the module search's list
// saved as CSV.
#include "codec.h"
#include "gui_bench.h"
#include "monitor/bus_monitor.h"
#include "monitor/monitor_record.h"
#include "monitor/trace_pipe.h"
#include "monitor/traffic_filter.h"
#include "monitor/traffic_model.h"
#include "panels/found_modules_csv.h"
#include "panels/main_page.h"
#include "panels/search_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <modsim/bus.h>

#include <cstdlib>
#include <unistd.h>

using namespace guitest;

namespace {

// One row of the table as text, columns from the port on (time left out).
QStringList RowCells(const QAbstractItemModel& model, int row) {
    QStringList cells;
    for (int c = TrafficModel::PortColumn; c < TrafficModel::ColumnCount; ++c)
        cells << model.data(model.index(row, c), Qt::DisplayRole).toString();
    return cells;
}

// Parsing failure stops the whole run rather than failing one test. The record's other three
// members are left default-built.
MonitorRecord Record(const QByteArray& line) {
    auto record = tracedecode::parseTraceRecord(line.toStdString());
    if (!record) qFatal("unparsable: %s", line.constData());
    return MonitorRecord{std::move(*record), {}, {}, {}};
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one name read on the main line; the result code.
int ReadName(MainWindow& fmain, uint8_t address) {
    char name[30] = {};
    int32_t result = -1;
    ReadModuleName(fmain.connection().handle(), address, name, 0, &result);
    return result;
}

// Writes `bytes` into the trace pipe as the library would: MODPROTO_TRACE
// names its write end ("fd:N").
void WriteTrace(const QByteArray& bytes) {
    const QByteArray value = qgetenv("MODPROTO_TRACE");
    if (!value.startsWith("fd:")) qFatal("no trace pipe: %s", value.constData());
    const int fd = value.mid(3).toInt();
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n =
            ::write(fd, bytes.constData() + at, static_cast<size_t>(bytes.size() - at));
        if (n <= 0) qFatal("trace pipe write failed");
        at += n;
    }
}

// The names the text column gives the control characters, by byte.
const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// What the text column shows for one byte; Windows-1251 by the program's
// own codec, the byte the set leaves unassigned as '?'.
QString ByteText(int byte) {
    if (byte < 32) return QStringLiteral("<%1>").arg(QLatin1String(kControlNames[byte]));
    if (byte == 0x7F) return QStringLiteral("<DEL>");
    if (byte == 0x98) return QStringLiteral("?");
    return Cp1251::decode(QByteArray(1, static_cast<char>(byte)));
}

// Every cell of every row, as a view asks for them.
void ReadAllCells(const QAbstractItemModel& model) {
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c), Qt::DisplayRole);
}

} // namespace

class MonitorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void decodedRows_data();
    void decodedRows();
    void malformedRecordsAreRefused();
    void oldestRowsGoFirst();
    void exchangesOnTheLineAppear();
    void pauseClearFilterAndSave();
    void aSearchIsMonitoredAndItsListSaved();
    void theOpenWindowShowsOperations_data();
    void theOpenWindowShowsOperations();
    void everyByteValueReachesTheTextColumn();
    void overLongLinesAreSkippedAndCounted();
    void aTraceSetElsewhereTurnsTheMonitorOff();

private:
    FmainPtr Start(const QByteArray& protocol = "DCON");
    TrafficModel& Model(MainWindow& fmain) { return fmain.busMonitor()->trafficModel(); }

    std::unique_ptr<modsim::Bus> bus_;
    std::unique_ptr<GuiBench> bench_;
};

// Each test gets a new bus and bench. Modules must be added before Start, because Start is what
// starts the bus.
void MonitorTest::init() {
    bus_ = std::make_unique<modsim::Bus>();
    bench_ = std::make_unique<GuiBench>();
}

void MonitorTest::cleanup() {
    bench_.reset();
    bus_.reset();
}

// COM1 on the bus at 9600 bit/s, a short read window, the port open.
FmainPtr MonitorTest::Start(const QByteArray& protocol) {
    bus_->start();
    bench_->WriteSettings(
        SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=1", "SpeedI702x=5",
                       "PortTimeout=20", "PortTimeoutI702x=20", "Protocol=" + protocol,
                       "COM1=" + QByteArray::fromStdString(bus_->devicePath())}));
    FmainPtr fmain = bench_->Start();
    fmain->statusClearTimer()->stop();
    // A handle of 0 means the port is not open, and the run stops.
    if (fmain->connection().handle() == 0) qFatal("the port did not open");
    return fmain;
}

void MonitorTest::decodedRows_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("cells"); // port, direction, bytes, text, decoded

    // Every line gets the same time and port. 12.000000 s appears in the time column as 12000.000
    // ms, which decodedRows checks.
    const auto row = [](const char* name, const QByteArray& line, const QStringList& cells) {
        QTest::newRow(name) << "12.000000 COM2 " + line << cells;
    };
    row("DCON request", "> DCON 0 24 30 31 4D 0D",
        {"COM2", ">", "24 30 31 4D 0D", "$01M<CR>", "модуль 01, команда $M; без КС"});
    row("DCON request with checksum", "> DCON 0 24 30 31 4D 44 32 0D",
        {"COM2", ">", "24 30 31 4D 44 32 0D", "$01MD2<CR>", "модуль 01, команда $M; КС верна"});
    row("DCON request with parameters", "> DCON 0 40 30 33 30 46 0D",
        {"COM2", ">", "40 30 33 30 46 0D", "@030F<CR>",
         "модуль 03, команда @, данные «0F»; без КС"});
    row("DCON broadcast", "> DCON 0 7E 2A 2A 0D",
        {"COM2", ">", "7E 2A 2A 0D", "~**<CR>", "всем, команда ~; без КС"});
    row("DCON reply with checksum", "< DCON 0 21 30 31 48 4D 49 36 30 0D",
        {"COM2", "<", "21 30 31 48 4D 49 36 30 0D", "!01HMI60<CR>",
         "ответ ! (принято), модуль 01, данные «HMI»; КС верна"});
    // The record's result 19 is echoed as "результат 19". With the checksum wrong, "61" stays part
    // of the data instead of being taken off.
    row("DCON reply with a wrong checksum", "< DCON 19 21 30 31 48 4D 49 36 31 0D",
        {"COM2", "<", "21 30 31 48 4D 49 36 31 0D", "!01HMI61<CR>",
         "ответ ! (принято), модуль 01, данные «HMI61»; КС неверна; результат 19"});
    row("DCON refusal", "< DCON 0 3F 30 31 0D",
        {"COM2", "<", "3F 30 31 0D", "?01<CR>", "ответ ? (отказ), модуль 01; без КС"});
    // The reply ends in 00, not 0D, so the summary adds "без CR". CF E0 are shown through
    // Windows-1251 as "Па".
    row("DCON data reply, Windows-1251, cut short", "< DCON 0 3E 2B 31 CF E0 00",
        {"COM2", "<", "3E 2B 31 CF E0 00", ">+1Па<NUL>",
         "ответ > (данные), данные «+1Па<NUL>»; без КС; без CR"});
    row("MODBUS register write", "> MODBUS 0 01 06 00 91 03 E8 D8 99",
        {"COM2", ">", "01 06 00 91 03 E8 D8 99", "<SOH><ACK><NUL>‘<ETX>иШ™",
         "модуль 01, функция 06 Write Single Register, адрес 0091, значение 03E8; CRC верна"});
    row("MODBUS input read", "> MODBUS 0 07 02 00 00 00 08 79 AA",
        {"COM2", ">", "07 02 00 00 00 08 79 AA", "<BEL><STX><NUL><NUL><NUL><BS>yЄ",
         "модуль 07, функция 02 Read Discrete Inputs, адрес 0000, кол-во 8; CRC верна"});
    row("MODBUS exception", "< MODBUS 0 01 83 02 C0 F1",
        {"COM2", "<", "01 83 02 C0 F1", "<SOH>ѓ<STX>Ас",
         "модуль 01, исключение 02 ILLEGAL DATA ADDRESS, на функцию 03; CRC верна"});
    row("MODBUS wrong CRC", "< MODBUS 19 01 11 C0 2D",
        {"COM2", "<", "01 11 C0 2D", "<SOH><DC1>А-",
         "модуль 01, функция 11 Report Slave ID; CRC неверна; результат 19"});
    // Silence has no bytes, so the hex and text cells are empty and only the summary speaks.
    row("silence", "< MODBUS 17 silence",
        {"COM2", "<", "", "", "тишина: ответа нет; результат 17"});
    row("records the library dropped", "! dropped 42",
        {"COM2", "!", "", "", "библиотека не записала записей: 42"});
    // "+1500" counts bytes left out of the record. The hex column appends "… +1500" after the
    // bytes it has.
    row("a long frame's tail left out", "> DCON 0 24 30 31 4C 41 +1500",
        {"COM2", ">", "24 30 31 4C 41 … +1500", "$01LA",
         "модуль 01, команда $L, данные «A»; без КС; без CR; не показано байтов: 1500"});
}

void MonitorTest::decodedRows() {
    QFETCH(QByteArray, line);
    QFETCH(QStringList, cells);
    // The third argument is a null parent. The bound of 100 rows is far above the one row
    // appended.
    TrafficModel model(0, 100, nullptr);
    model.append({Record(line)});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(RowCells(model, 0), cells);
    QCOMPARE(model.data(model.index(0, TrafficModel::TimeColumn), Qt::DisplayRole).toString(),
             QStringLiteral("12000.000"));
}

// Each malformed line must fail parsing. The last check parses a valid record whose tail count
// follows the bytes: 7.000001 s becomes 7000001 µs, COM4 becomes port 4, and "+346" becomes
// bytesNotShown.
void MonitorTest::malformedRecordsAreRefused() {
    const QByteArray lines[] = {"",
                                "12.000000 COM1 > DCON 0",         // a frame without bytes
                                "12.000000 COM5 > DCON 0 24",      // no such port
                                "12.00 COM1 > DCON 0 24",          // not microseconds
                                "12.000000 COM1 > XYZ 0 24",       // no such protocol
                                "12.000000 COM1 > DCON 0 2",       // half a byte
                                "12.000000 COM1 > DCON 0 2g",      // not hexadecimal
                                "12.000000 COM1 < DCON x silence", // no result
                                "12.000000 COM1 ! dropped",
                                "12.000000 COM1 ? DCON 0 24"};
    for (const QByteArray& line : lines)
        QVERIFY2(!tracedecode::parseTraceRecord(line.toStdString()), line.constData());
    const tracedecode::TraceRecord tail = Record("7.000001 COM4 < MODBUS 0 01 02 +346").trace;
    QCOMPARE(tail.timeUs, 7000001);
    QCOMPARE(tail.port, 4);
    QCOMPARE(QByteArray::fromStdString(tail.bytes), QByteArray("\x01\x02"));
    QCOMPARE(tail.bytesNotShown, 346);
}

void MonitorTest::oldestRowsGoFirst() {
    // The model keeps at most 3 rows. Six records are appended, four singly and then a batch of
    // two, so 3 are removed and rows $4, $5 and $6 remain, hence r + 4.
    TrafficModel model(0, 3, nullptr);
    for (int i = 1; i <= 4; ++i)
        model.append({Record(QByteArray::number(i) + ".000000 COM1 > DCON 0 24 3" +
                             QByteArray::number(i) + " 0D")});
    model.append(
        {Record("5.000000 COM1 > DCON 0 24 35 0D"), Record("6.000000 COM1 > DCON 0 24 36 0D")});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.rowsRemoved(), 3u);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(model.data(model.index(r, TrafficModel::TextColumn), Qt::DisplayRole).toString(),
                 QStringLiteral("$%1<CR>").arg(r + 4));
}

void MonitorTest::exchangesOnTheLineAppear() {
    bus_->addModule("hmi@1");
    FmainPtr fmain = Start();
    BusMonitor* monitor = fmain->busMonitor();
    QVERIFY(monitor->isOn());
    QCOMPARE(fmain->statusBar()->currentMessage(), QString());
    // Module 1 answers and module 9 does not, giving four rows: request, reply, request, and a
    // silence row in place of the second reply.
    QCOMPARE(ReadName(*fmain, 1), 0);
    QCOMPARE(ReadName(*fmain, 9), MODPROTO_NO_REPLY);
    TrafficModel& model = Model(*fmain);
    QTRY_COMPARE(model.rowCount(), 4);
    QCOMPARE(RowCells(model, 0), (QStringList{"COM1", ">", "24 30 31 4D 0D", "$01M<CR>",
                                              "модуль 01, команда $M; без КС"}));
    QCOMPARE(RowCells(model, 1),
             (QStringList{"COM1", "<", "21 30 31 4F 50 58 44 49 53 50 0D", "!01OPXDISP<CR>",
                          "ответ ! (принято), модуль 01, данные «OPXDISP»; без КС"}));
    QCOMPARE(RowCells(model, 3),
             (QStringList{"COM1", "<", "", "", "тишина: ответа нет; результат 17"}));
    double previous = 0;
    // Column 0 is the time, and each row's time must be strictly later than the one before.
    for (int r = 0; r < 4; ++r) {
        const double ms = model.data(model.index(r, 0), Qt::DisplayRole).toDouble();
        QVERIFY(ms > previous);
        previous = ms;
    }

    // The menu entry shows the window, which says how many rows it keeps.
    QAction* entry = Control<QAction>(*fmain, "busMonitorAction");
    QCOMPARE(entry->text(), QStringLiteral("Монитор шины"));
    QVERIFY(fmain->menuBar()->actions().contains(entry));
    entry->trigger();
    QVERIFY(monitor->isVisible());
    QCOMPARE(monitor->windowTitle(), QStringLiteral("Монитор шины"));
    QVERIFY(monitor->findChild<QLabel*>("limitLabel")->text().contains("10000"));
    monitor->close();
}

void MonitorTest::pauseClearFilterAndSave() {
    bus_->addModule("hmi@1");
    bus_->addModule("dio@2");
    FmainPtr fmain = Start();
    BusMonitor* monitor = fmain->busMonitor();
    TrafficModel& model = Model(*fmain);
    const QAbstractItemModel& shown = monitor->shownRows();
    QCOMPARE(ReadName(*fmain, 1), 0);
    QCOMPARE(ReadName(*fmain, 2), 0);
    QTRY_COMPARE(model.rowCount(), 4);

    // While paused, the request and reply of that read are dropped. catchUp collects what the pipe
    // holds: the row count stays at 4 and recordsSkipped becomes 2.
    auto* pause = monitor->findChild<QPushButton*>("pauseButton");
    pause->click();
    QCOMPARE(ReadName(*fmain, 2), 0);
    monitor->catchUp();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.recordsSkipped(), 2u);
    pause->click();
    QCOMPARE(ReadName(*fmain, 2), 0);
    QTRY_COMPARE(model.rowCount(), 6);

    // Module 2: its requests and the replies that follow them.
    monitor->findChild<QSpinBox*>("addressFilterSpin")->setValue(2);
    monitor->findChild<QCheckBox*>("addressFilterBox")->setChecked(true);
    QCOMPARE(shown.rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        QCOMPARE(shown.data(shown.index(r, TrafficModel::TextColumn)).toString(),
                 r % 2 == 0 ? QStringLiteral("$02M<CR>") : QStringLiteral("!02QLEX-DIO<CR>"));

    QTemporaryDir dir;
    const QString text = dir.filePath("bus.txt"), csv = dir.filePath("bus.csv");
    // Saving writes the rows currently shown. With the filter on, that is 4 rows under the header
    // in both files.
    QVERIFY(monitor->save(text, TrafficFormat::Text));
    QVERIFY(monitor->save(csv, TrafficFormat::Csv));
    QList<QByteArray> lines = FileBytes(text).split('\n');
    QCOMPARE(lines.size(), 6); // header, 4 rows, the empty rest after the last LF
    QCOMPARE(lines[0], QStringLiteral("Время, мс\tПорт\tНапр.\tБайты\tТекст\tРазбор").toUtf8());
    QVERIFY(lines[1].endsWith(
        QStringLiteral("\tCOM1\t>\t24 30 32 4D 0D\t$02M<CR>\tмодуль 02, команда $M; без КС")
            .toUtf8()));
    lines = FileBytes(csv).split('\n');
    QCOMPARE(lines.size(), 6);
    // The CSV header quotes "Время, мс" because it contains a comma. CSV lines end in CRLF, so the
    // split on LF leaves "\r" at each end.
    QCOMPARE(lines[0], QStringLiteral("\"Время, мс\",Порт,Напр.,Байты,Текст,Разбор\r").toUtf8());
    QVERIFY(lines[2].endsWith(QStringLiteral(",COM1,<,21 30 32 51 4C 45 58 2D 44 49 4F 0D,"
                                             "!02QLEX-DIO<CR>,\"ответ ! (принято), модуль 02, "
                                             "данные «QLEX-DIO»; без КС\"\r")
                                  .toUtf8()));

    monitor->findChild<QCheckBox*>("addressFilterBox")->setChecked(false);
    QCOMPARE(shown.rowCount(), 6);
    // Clearing empties the model and the filtered view together. Later reads still arrive, giving
    // 2 rows for the next name read.
    monitor->findChild<QPushButton*>("clearButton")->click();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(shown.rowCount(), 0);
    QCOMPARE(ReadName(*fmain, 1), 0);
    QTRY_COMPARE(model.rowCount(), 2);
}

// Every frame of a search reaches the monitor; the list it found is saved as CSV.
void MonitorTest::aSearchIsMonitoredAndItsListSaved() {
    // Module 1 uses a checksum and module 0x20 does not. This is what the saved list reports in
    // its CRC column as "Есть" or empty.
    bus_->addModule("hmi@1:9600,crc");
    bus_->addModule("keys@0x20:9600");
    FmainPtr fmain = Start();
    SearchBox& search = *fmain->page<MainPage>()->searchBox();
    auto* save = Control<QPushButton>(*fmain, "saveFoundModulesButton");
    QVERIFY(!save->isEnabled());
    Control<QListWidget>(*fmain, "searchRateList")->item(4)->setCheckState(Qt::Checked);
    // Thorough: the two reads at every address, as the count below expects.
    Control<QCheckBox>(*fmain, "thoroughSearchBox")->setChecked(true);
    // The search starts with a click on the label and may take up to 120000 ms. The save button is
    // enabled only once modules have been found.
    QTest::mouseClick(Control<QLabel>(*fmain, "searchStartLabel"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!search.isScanning(), 120000);
    QVERIFY(save->isEnabled());

    QTemporaryDir dir;
    const QString path = dir.filePath("modules.csv");
    QVERIFY(search.saveFoundModules(path));
    QCOMPARE(FileBytes(path), QStringLiteral("Адрес,Скорость,Модуль,CRC\r\n"
                                             "01,9600,OPXDISP,Есть\r\n"
                                             "20,9600,OPXKEYS,\r\n")
                                  .toUtf8());

    // Two name reads (without and with checksum) at every address, each
    // followed by its read.
    fmain->busMonitor()->catchUp();
    const TrafficModel& model = Model(*fmain);
    QList<int> requestsPerAddress(256, 0);
    int reads = 0;
    // Rows with "<" are counted as reads, whether reply or silence. Every other row must carry an
    // address, and each of the 256 addresses must have exactly two requests. 512 reads then means
    // every request got a read row.
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString direction =
            model.data(model.index(r, TrafficModel::DirectionColumn)).toString();
        if (direction == QStringLiteral("<")) {
            ++reads;
            continue;
        }
        const QVariant address = model.data(model.index(r, 0), TrafficModel::AddressRole);
        QVERIFY(address.isValid());
        ++requestsPerAddress[address.toInt()];
    }
    QCOMPARE(requestsPerAddress, QList<int>(256, 2));
    QCOMPARE(reads, 512);
    // Nothing was removed by the row bound, and nothing was lost.
    QCOMPARE(model.rowsRemoved(), 0u);
    QCOMPARE(model.recordsLost(), 0u);

    // Clearing the search also disables saving its list.
    search.stopClear();
    QVERIFY(!save->isEnabled());
}

// Only MODBUS adds the diagnostics run button. The identity column gives the start of the identity
// reply's text, which is how that reply is picked out among the rows.
void MonitorTest::theOpenWindowShowsOperations_data() {
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("identityText"); // the identity reply's text column begins so
    QTest::addColumn<QString>("identitySummary");
    // The MODBUS panel's identity reply carries 0x1F, its byte count.
    QTest::newRow("MODBUS") << QByteArray("MODBUS") << "hmi@1,modbus"
                            << QStringList{"hmiReadIdentityButton", "readConfigButton",
                                           "runDiagnosticButton"}
                            << "<SOH><DC1><US>"
                            << "модуль 01, функция 11 Report Slave ID, байтов 31; CRC верна";
    QTest::newRow("DCON") << QByteArray("DCON") << "hmi@1"
                          << QStringList{"hmiReadIdentityButton", "readConfigButton"}
                          << "!01OPXDISP<CR>"
                          << "ответ ! (принято), модуль 01, данные «OPXDISP»; без КС";
}

// The window open and drawn while operations run on the line: every row's
// cells made, the identity read's reply decoded.
void MonitorTest::theOpenWindowShowsOperations() {
    QFETCH(QByteArray, protocol);
    QFETCH(QString, module);
    QFETCH(QStringList, buttons);
    QFETCH(QString, identityText);
    QFETCH(QString, identitySummary);
    bus_->addModule(module.toStdString());
    FmainPtr fmain = Start(protocol);
    BusMonitor* monitor = fmain->busMonitor();
    Control<QAction>(*fmain, "busMonitorAction")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(monitor));
    Selector(*fmain, "hmiModule")->setAddress(1);
    Selector(*fmain, "generalModule")->setAddress(1);
    // A current row is set so that the diagnostics run has a function chosen and sends a request.
    if (protocol == "MODBUS") Control<QListWidget>(*fmain, "diagnosticList")->setCurrentRow(0);
    TrafficModel& model = Model(*fmain);
    for (const QString& button : buttons) {
        const int rowsBefore = model.rowCount();
        Control<QPushButton>(*fmain, button.toLatin1().constData())->click();
        // After each click, catchUp pulls in the pipe's records. The table must have grown, then
        // it repaints and grab forces a paint of the open window.
        monitor->catchUp();
        QVERIFY2(model.rowCount() > rowsBefore, qPrintable(button));
        QTest::qWait(1); // the table repaints
        monitor->grab();
    }
    // The identity read filled hmiNameEdit, so the read completed, not just its frames.
    QCOMPARE(Control<QLineEdit>(*fmain, "hmiNameEdit")->text(), QStringLiteral("OPXDISP"));

    ReadAllCells(monitor->shownRows());
    int identityReplies = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QStringList cells = RowCells(model, r);
        QVERIFY2(!cells[4].isEmpty(), qPrintable(cells.join(u'|')));         // decoded
        // Silence rows have no bytes and no text, so only their summary is checked. Every other
        // row needs text too.
        if (cells[1] == QStringLiteral("<") && cells[2].isEmpty()) continue; // silence
        QVERIFY2(!cells[3].isEmpty(), qPrintable(cells.join(u'|')));
        if (cells[1] == QStringLiteral("<") && cells[3].startsWith(identityText)) {
            QCOMPARE(cells[4], identitySummary);
            ++identityReplies;
        }
    }
    QVERIFY(identityReplies >= 1);
    QVERIFY(monitor->isVisible());
    monitor->close();
}

// Each byte value alone, then all of them in one frame, written into the
// trace pipe as records and shown in the open window's text column.
void MonitorTest::everyByteValueReachesTheTextColumn() {
    FmainPtr fmain = Start();
    BusMonitor* monitor = fmain->busMonitor();
    monitor->showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(monitor));
    TrafficModel& model = Model(*fmain);
    model.clear();
    QByteArray trace, allHex;
    QString allText;
    // Each byte becomes a one-byte MODBUS record at 1 s, in uppercase two-digit hex: 10 gives
    // "0A". One final DCON record at 2 s carries all 256 bytes, so 257 rows are expected.
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray hex = QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        trace += "1.000000 COM1 < MODBUS 0 " + hex + "\n";
        allHex += (byte == 0 ? "" : " ") + hex;
        allText += ByteText(byte);
    }
    trace += "2.000000 COM1 < DCON 0 " + allHex + "\n";
    WriteTrace(trace);
    QTRY_COMPARE(model.rowCount(), 257);
    monitor->catchUp();
    monitor->findChild<QTableView*>("trafficTable")->scrollToTop();
    // The window is painted with the table scrolled to the top, so the rows being checked are
    // drawn.
    monitor->grab();
    for (int byte = 0; byte < 256; ++byte)
        QCOMPARE(model.data(model.index(byte, TrafficModel::TextColumn)).toString(),
                 ByteText(byte));
    QCOMPARE(model.data(model.index(256, TrafficModel::TextColumn)).toString(), allText);
    QCOMPARE(model.data(model.index(256, TrafficModel::HexColumn)).toString(),
             QString::fromLatin1(allHex));
}

// A line far past any record's length, even one without an end yet, is
// skipped without keeping it, counted in the window, and the records after
// it still arrive.
void MonitorTest::overLongLinesAreSkippedAndCounted() {
    FmainPtr fmain = Start();
    BusMonitor* monitor = fmain->busMonitor();
    TrafficModel& model = Model(*fmain);
    auto* counts = monitor->findChild<QLabel*>("countsLabel");
    QVERIFY(counts->text().endsWith(QStringLiteral("слишком длинных строк трассы: 0")));
    // The 100000-byte line has no newline yet, and it must already be counted once. The "\n" that
    // opens the next write ends it without counting it a second time.
    WriteTrace(QByteArray(100000, 'x'));
    QTRY_VERIFY(counts->text().endsWith(QStringLiteral("слишком длинных строк трассы: 1")));
    QCOMPARE(monitor->tracePipe().linesSkipped(), 1u);
    // The record between the two long lines still becomes a row. The 5000-byte line brings the
    // count to 2.
    WriteTrace("\n3.000000 COM1 < DCON 0 1F 0D\n" + QByteArray(5000, 'y') + "\n");
    QTRY_COMPARE(model.rowCount(), 1);
    QCOMPARE(RowCells(model, 0),
             (QStringList{"COM1", "<", "1F 0D", "<US><CR>", "ответ, данные «<US>»; без КС"}));
    QTRY_VERIFY(counts->text().endsWith(QStringLiteral("слишком длинных строк трассы: 2")));
    // Clearing resets the count of long lines along with the rows.
    monitor->findChild<QPushButton*>("clearButton")->click();
    QVERIFY(counts->text().endsWith(QStringLiteral("слишком длинных строк трассы: 0")));
}

// A user who sends the trace elsewhere keeps it there: the monitor is off and
// says so once in the status bar; the program works as before.
void MonitorTest::aTraceSetElsewhereTurnsTheMonitorOff() {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("trace.log"));
    // The variable is set to a file before Start. The window must then leave it alone, turn the
    // monitor off, and let the trace go to that file.
    setenv("MODPROTO_TRACE", path.constData(), 1);
    bus_->addModule("hmi@1");
    FmainPtr fmain = Start();
    QVERIFY(!fmain->busMonitor()->isOn());
    QCOMPARE(fmain->statusBar()->currentMessage(),
             QStringLiteral("Монитор шины выключен: MODPROTO_TRACE уже задана (") + path + ")");
    QCOMPARE(ReadName(*fmain, 1), 0);
    QVERIFY(FileBytes(path).contains(" COM1 > DCON 0 24 30 31 4D 0D\n"));
    QCOMPARE(qgetenv("MODPROTO_TRACE"), path);
    // The window is destroyed first. The variable is then removed so that no later window in this
    // process starts with it set.
    fmain.reset();
    unsetenv("MODPROTO_TRACE");
}

MODTEST_GUI_MAIN(MonitorTest)
#include "monitor_test.moc"
