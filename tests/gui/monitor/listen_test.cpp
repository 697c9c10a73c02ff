// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor's "Слушать линию": the window listens to a simulated
// bus's tap while a thread drives that bus as another master would; the
// frames fill the same table (the listened line in the port column, replies
// with their response time), the summary counts them per module, the table
// saves as CSV; the program's own open line, under any of its names, is
// refused, and a line that does not open says why; every control is named.
#include "gui_bench.h"
#include "monitor/bus_monitor.h"
#include "monitor/line_listener.h"
#include "monitor/traffic_model.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <atomic>
#include <modsim/bus.h>
#include <thread>

#include "raw_line.h"
#include "scoped_lock_folder.h"

using namespace guitest;

namespace {

// An unreadable file gives an empty array. The count checks then fail instead of the test
// stopping.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table's rows from the listened line `line`, columns from the port on.
QList<QStringList> ListenedRows(const QAbstractItemModel& model, const QString& line) {
    QList<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.data(model.index(r, TrafficModel::PortColumn)).toString() != line) continue;
        QStringList cells;
        for (int c = TrafficModel::PortColumn; c < TrafficModel::ColumnCount; ++c)
            cells << model.data(model.index(r, c)).toString();
        rows << cells;
    }
    return rows;
}

// The summary table's row for a module ("0x01"), or nothing.
QStringList SummaryRow(QTableWidget* table, const QString& module) {
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->item(r, 0) || table->item(r, 0)->text() != module) continue;
        QStringList cells;
        for (int c = 1; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        return cells;
    }
    return {};
}

} // namespace

// init builds a lock folder, the program's own bus and a fresh bench for every test. cleanup frees
// them in the opposite order, the window's bench first and the lock folder last.
class ListenTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aTappedBusFillsTheTableTheSummaryAndTheFile();
    void theProgramsOwnLineIsRefusedAndFailuresSayWhy();
    void everyControlIsNamed();

private:
    FmainPtr Start();
    void Listen(BusMonitor& monitor, const QString& line);
    QString StatusText(BusMonitor& monitor) {
        return monitor.findChild<QLabel*>("listenStatusLabel")->text();
    }

    std::unique_ptr<testsupport::ScopedLockFolder> locks_;
    std::unique_ptr<modsim::Bus> ownBus_; // the program's COM1
    std::unique_ptr<GuiBench> bench_;
};

void ListenTest::init() {
    locks_ = std::make_unique<testsupport::ScopedLockFolder>();
    modsim::BusOptions options;
    // linkPath gives the program's bus a fixed name in the temporary folder.
    // theProgramsOwnLineIsRefusedAndFailuresSayWhy tries that name as the third name of the
    // program's own line.
    options.linkPath = QDir::temp().filePath("listen-test-own-bus").toStdString();
    ownBus_ = std::make_unique<modsim::Bus>(options);
    ownBus_->addModule("hmi@1");
    ownBus_->start();
    bench_ = std::make_unique<GuiBench>();
}

void ListenTest::cleanup() {
    bench_.reset();
    ownBus_.reset();
    locks_.reset();
}

// COM1 is mapped to the program's bus and opened automatically. openPort must then answer 1, or
// the whole run stops.
FmainPtr ListenTest::Start() {
    bench_->WriteSettings(
        SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortTimeout=20", "Protocol=DCON",
                       "COM1=" + QByteArray::fromStdString(ownBus_->devicePath())}));
    FmainPtr fmain = bench_->Start();
    if (fmain->connection().openPort() != 1) qFatal("the program's port did not open");
    return fmain;
}

// The port is typed into the editable combo box. The rate is picked by its text, and protocol
// index 0 is the automatic choice.
void ListenTest::Listen(BusMonitor& monitor, const QString& line) {
    monitor.findChild<QComboBox*>("listenPortCombo")->setEditText(line);
    auto* rate = monitor.findChild<QComboBox*>("listenBaudCombo");
    rate->setCurrentIndex(rate->findText(QStringLiteral("9600")));
    monitor.findChild<QComboBox*>("listenProtocolCombo")->setCurrentIndex(0); // авто
    monitor.findChild<QAbstractButton*>("listenStartButton")->click();
}

void ListenTest::aTappedBusFillsTheTableTheSummaryAndTheFile() {
    // tap lets the window listen at tapPath while the thread drives devicePath. wireTime is set so
    // that replies come with response times, which the decoded text and the summary's times check.
    modsim::BusOptions options;
    options.tap = true;
    options.wireTime = true;
    modsim::Bus other(options);
    other.addModule("hmi@1");
    other.addModule("adc@2,crc");
    other.start();
    FmainPtr fmain = Start();
    BusMonitor& monitor = *fmain->busMonitor();
    const QString tap = QString::fromStdString(other.tapPath());
    Listen(monitor, tap);
    QVERIFY2(monitor.lineListener().isListening(), qPrintable(StatusText(monitor)));
    // While listening, the start button stays disabled, so a second listener cannot be started.
    QVERIFY(!monitor.findChild<QAbstractButton*>("listenStartButton")->isEnabled());

    // Another master on the other bus, five rounds: module 1, module 2 with
    // checksums, nobody at 9.
    constexpr int kRounds = 5;
    std::atomic<bool> done{false};
    // The thread only writes and reads the other bus's line. The window sees the traffic solely
    // through the tap. Module 9 gets a much shorter wait, because it never answers.
    std::thread master([&] {
        simtest::RawLine line(other.devicePath(), 9600);
        for (int round = 0; round < kRounds; ++round) {
            line.ask("$01M\r", 500);
            line.ask(simtest::dconChecked("$02M"), 500);
            line.ask("$09M\r", 60);
        }
        done = true;
    });
    // QTRY runs the event loop while waiting on the atomic flag, so the listener handles frames
    // while the master works. join then returns at once.
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    master.join();

    TrafficModel& model = monitor.trafficModel();
    // Each round gives five rows: a request and a reply for module 1, the same for module 2, and
    // only a request for module 9. Five rounds give 25 rows.
    QTRY_COMPARE(ListenedRows(model, tap).size(), kRounds * 5);
    const QList<QStringList> rows = ListenedRows(model, tap);
    QCOMPARE(rows[0], (QStringList{tap, ">", "24 30 31 4D 0D", "$01M<CR>",
                                   "модуль 01, команда $M; без КС"}));
    QCOMPARE(rows[1].mid(0, 4),
             (QStringList{tap, "<", "21 30 31 4F 50 58 44 49 53 50 0D", "!01OPXDISP<CR>"}));
    QVERIFY2(rows[1][4].startsWith("ответ ! (принято), модуль 01, данные «OPXDISP»; без КС; "
                                   "через "),
             qPrintable(rows[1][4]));
    QVERIFY(rows[1][4].endsWith(" мс после запроса"));
    // rows[3] is module 2's reply, which carries a checksum, so its summary reports the checksum
    // as correct.
    QVERIFY2(rows[3][4].contains("КС верна"), qPrintable(rows[3][4]));
    QCOMPARE(rows[4][3], QStringLiteral("$09M<CR>"));

    // Module 9's last request is given up once its time-out has passed.
    auto* summary = monitor.findChild<QTableWidget*>("listenSummaryTable");
    QTRY_COMPARE_WITH_TIMEOUT(SummaryRow(summary, "0x09").mid(0, 4),
                              (QStringList{"5", "0", "5", "0"}), 5000);
    // Every module shows 5 in the first of these columns. Modules 1 and 2 have 5 and 0 where
    // module 9, which never answers, has 0 and 5.
    QCOMPARE(SummaryRow(summary, "0x01").mid(0, 4), (QStringList{"5", "5", "0", "0"}));
    const QStringList module2 = SummaryRow(summary, "0x02");
    QCOMPARE(module2.mid(0, 4), (QStringList{"5", "5", "0", "0"}));
    // Module 2's fifth cell must be above zero, and its sixth no smaller than its fifth.
    QVERIFY(module2[4].toDouble() > 0);
    QVERIFY(module2[5].toDouble() >= module2[4].toDouble());
    QVERIFY2(StatusText(monitor).contains("протокол DCON"), qPrintable(StatusText(monitor)));

    // Stopping takes effect at once. Listening is off and start is enabled again without waiting.
    monitor.findChild<QAbstractButton*>("listenStopButton")->click();
    QVERIFY(!monitor.lineListener().isListening());
    QVERIFY(monitor.findChild<QAbstractButton*>("listenStartButton")->isEnabled());

    QTemporaryDir dir;
    const QString csv = dir.filePath("listened.csv");
    QVERIFY(monitor.save(csv, TrafficFormat::Csv));
    const QByteArray file = FileBytes(csv);
    // The CSV holds every listened row: three requests per round (15) and two replies per round
    // (10). It also holds module 2's request with its checksum.
    QCOMPARE(file.count(("," + tap + ",>,").toUtf8()), 3 * kRounds);
    QCOMPARE(file.count(("," + tap + ",<,").toUtf8()), 2 * kRounds);
    QVERIFY(file.contains(",24 30 32 4D 44 33 0D,$02MD3<CR>,"));
}

// COM1, the device path and the link path all name the program's open line, and each one must be
// refused with the same reason.
void ListenTest::theProgramsOwnLineIsRefusedAndFailuresSayWhy() {
    FmainPtr fmain = Start();
    BusMonitor& monitor = *fmain->busMonitor();
    const QString names[] = {"COM1", QString::fromStdString(ownBus_->devicePath()),
                             QDir::temp().filePath("listen-test-own-bus")};
    for (const QString& name : names) {
        Listen(monitor, name);
        QVERIFY2(!monitor.lineListener().isListening(), qPrintable(name));
        QVERIFY2(StatusText(monitor).contains("программа открыла сама"),
                 qPrintable(StatusText(monitor)));
    }
    Listen(monitor, QDir::temp().filePath("no-such-listen-device"));
    QVERIFY(!monitor.lineListener().isListening());
    QVERIFY2(StatusText(monitor).contains("нет такого устройства"),
             qPrintable(StatusText(monitor)));
    // For the rfc2217 address only the message naming the accepted tcp form is checked.
    Listen(monitor, "rfc2217://127.0.0.1:7000");
    QVERIFY2(StatusText(monitor).contains("tcp://УЗЕЛ:ПОРТ"), qPrintable(StatusText(monitor)));

    // With the program's port closed the same line may be listened to.
    QCOMPARE(fmain->connection().close(), 0);
    Listen(monitor, "COM1");
    QVERIFY2(monitor.lineListener().isListening(), qPrintable(StatusText(monitor)));
    monitor.stopListening();
}

// findChildren returns only widgets below the monitor, so every widget has a parent here. A
// control counts as named only when it has both an object name and an accessible name. Failures
// are listed as "name (Class)".
void ListenTest::everyControlIsNamed() {
    FmainPtr fmain = Start();
    BusMonitor& monitor = *fmain->busMonitor();
    QStringList unnamed;
    for (QWidget* widget : monitor.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) ||
                             qobject_cast<QComboBox*>(widget) || qobject_cast<QSpinBox*>(widget) ||
                             qobject_cast<QTableView*>(widget);
        // Parts Qt builds inside a combo box, spin box or table are not ours.
        const QObject* parent = widget->parent();
        if (!control || parent->inherits("QComboBox") || parent->inherits("QAbstractSpinBox") ||
            parent->inherits("QAbstractItemView") || widget->objectName().startsWith("qt_"))
            continue;
        if (widget->objectName().isEmpty() || widget->accessibleName().isEmpty())
            unnamed << widget->objectName() + " (" + widget->metaObject()->className() + ")";
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

MODTEST_GUI_MAIN(ListenTest)
#include "listen_test.moc"
