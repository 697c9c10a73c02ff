// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file is never destroyed: damaged values, files that are not
// settings files, and saves that fail.
#include "controls/updown.h"
#include "gui_bench.h"
#include "panels/dac_page.h"

#include <QLabel>
#include <QLineEdit>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace guitest;

namespace {

// Bare file name, resolved against the current folder. GuiBench switches that folder to a fresh
// temporary one for each row, so every row starts with no settings file at all.
const QString kSettings = QStringLiteral("settings.ini");

// The absolute form of the path, which is the form the program's boxes quote through their %1.
QString SettingsPath() {
    return QDir::current().absoluteFilePath(kSettings);
}

// The C library's own text for an errno value. Expected reasons then match whatever wording the
// running system produces for EACCES or EFBIG.
QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Everything in the test's folder, so a temporary file left behind shows.
QStringList FolderEntries() {
    // Hidden and System are included so that dot-files, FIFOs, devices and links are listed too.
    // Comparing this list with just {settings.ini} then catches any temporary or backup file a
    // save left behind.
    return QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                     QDir::System);
}

// An effective uid of 0 bypasses permission bits, so the cases that rely on permissions skip
// themselves when this is true.
bool RunningAsRoot() {
    return geteuid() == 0;
}

// Port, baud and time-out of the main connection, in the order of the mainLine column, so one
// QCOMPARE checks all three.
QList<int> MainLine(MainWindow& fmain) {
    return {fmain.connection().port(), fmain.connection().baud(), fmain.connection().timeout()};
}

// The same triple taken from the DAC page's own line settings, which are kept apart from the main
// connection.
QList<int> DacLine(MainWindow& fmain) {
    const Connection::LineSettings& line = fmain.page<DacPage>()->line();
    return {line.port, line.baud, line.timeout};
}

// Writes to regular files fail past `bytes`, as on a full disk (root too is
// bound by it); the signal such a write raises is ignored so that the write
// reports the error instead.
class FileSizeLimit {
public:
    // The SIGXFSZ handler is replaced before the limit is lowered, so no write can raise the
    // default signal in between. Only the soft limit rlim_cur changes; the hard limit stays as it
    // was, which lets the destructor raise the limit back.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse order. The test scopes the object to a single save call,
    // so its own file reads and writes afterwards are not limited.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The whole soft/hard limit pair as it was before construction.
    rlimit previous_{};
    // Whatever std::signal returned for SIGXFSZ, put back on destruction.
    void (*previousHandler_)(int);
};

// Caption "Ошибка!" and the "|" separator, as GuiBench records a box, then the text with %1 set to
// the absolute path. The per-key lines, joined by '\n', follow, and then kBadValuesTail.
const QString kBadValuesHead =
    QStringLiteral("Ошибка!|В файле настроек \"%1\" значения не являются числами:\n");
const QString kBadValuesTail =
    QStringLiteral("\nДля этих ключей взяты значения по умолчанию, остальные настройки загружены.");

} // namespace

// Each test pair runs its _data rows through a fresh GuiBench. The tests check that reading,
// saving and failing to save never damage or replace what sits at settings.ini.
class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void badNumbersFallBackKeyByKey_data();
    void badNumbersFallBackKeyByKey();
    void fileThatCannotBeReadIsNeverWritten_data();
    void fileThatCannotBeReadIsNeverWritten();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
};

void SettingsFileTest::badNumbersFallBackKeyByKey_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("reported"); // the box's lines, one per bad key
    QTest::addColumn<QList<int>>("mainLine");  // port, baud, time-out
    QTest::addColumn<QList<int>>("dacLine");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QByteArray>("saved"); // the next save

    // Only Speed is bad, so its index falls back to 1, which gives baud 300. Every other key is
    // kept: port 2, DAC index 6 giving 19200, time-outs 20 and 30, and MODBUS as protocol 2. The
    // save writes Speed=1 in place and keeps the unknown Note line.
    QTest::newRow("one key")
        << SettingsLines({"Port=2", "Speed=fast", "AutoOpen=0", "PortI702x=3", "SpeedI702x=6",
                          "PortTimeout=20", "PortTimeoutI702x=30", "Protocol=MODBUS", "Note=keep"})
        << QStringList{QStringLiteral("Speed = \"fast\" (по умолчанию 1)")}
        << QList<int>{2, 300, 20} << QList<int>{3, 19200, 30} << 2
        << SettingsLines({"Port=2", "Speed=1", "AutoOpen=0", "PortI702x=3", "SpeedI702x=6",
                          "PortTimeout=20", "PortTimeoutI702x=30", "Protocol=MODBUS", "Note=keep"});

    // A path where a port number belongs (cut short in the box), a blank after
    // the number, an empty value, a number past 32 bits.
    QTest::newRow("several keys")
        << SettingsLines({"Port=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART", "Speed=5",
                          "AutoOpen=1", "PortI702x=3", "SpeedI702x=", "PortTimeout=20 ",
                          "PortTimeoutI702x=99999999999", "Protocol=MODBUS", "Note=keep"})
        << QStringList{QStringLiteral("Port = \"/dev/serial/by-id/usb-FTDI_FT232R_USB_UA…\" "
                                      "(по умолчанию 1)"),
                       QStringLiteral("PortTimeout = \"20 \" (по умолчанию 100)"),
                       QStringLiteral("SpeedI702x = \"\" (по умолчанию 1)"),
                       QStringLiteral("PortTimeoutI702x = \"99999999999\" (по умолчанию 50)")}
        << QList<int>{1, 9600, 100} << QList<int>{3, 300, 50} << 2
        << SettingsLines({"Port=1", "Speed=5", "AutoOpen=1", "PortI702x=3", "SpeedI702x=1",
                          "PortTimeout=100", "PortTimeoutI702x=50", "Protocol=MODBUS",
                          "Note=keep"});

    // Missing keys take their defaults without a box; the save adds their lines.
    QTest::newRow("keys missing")
        << SettingsLines({"Port=2", "Note=keep", "Speed=5", "Protocol=DCON"}) << QStringList{}
        << QList<int>{2, 9600, 100} << QList<int>{1, 300, 50} << 1
        << SettingsLines({"Port=2", "Note=keep", "Speed=5", "Protocol=DCON", "AutoOpen=0",
                          "PortI702x=1", "SpeedI702x=1", "PortTimeout=100", "PortTimeoutI702x=50"});
}

// Start-up must still run to its end after bad values. The save that follows must succeed and
// write exactly the expected bytes.
void SettingsFileTest::badNumbersFallBackKeyByKey() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, reported);
    QFETCH(QList<int>, mainLine);
    QFETCH(QList<int>, dacLine);
    QFETCH(int, protocol);
    QFETCH(QByteArray, saved);
    GuiBench bench;
    bench.WriteSettings(file);
    FmainPtr fmain = bench.Start();
    QVERIFY(!fmain->terminateRequested());
    // An empty reported list means no box at all, not a box with an empty list of keys.
    if (reported.isEmpty())
        QCOMPARE(bench.Boxes, QStringList());
    else
        QCOMPARE(bench.Boxes, QStringList{kBadValuesHead.arg(SettingsPath()) +
                                          reported.join(u'\n') + kBadValuesTail});
    // Every key after a bad one was read, and start-up ran to its end.
    QCOMPARE(MainLine(*fmain), mainLine);
    // The edit fields must show the numbers the state holds, so a mismatch between state and
    // controls fails here.
    QCOMPARE(Control<QLineEdit>(*fmain, "speedEdit")->text(), QString::number(mainLine[1]));
    QCOMPARE(Control<QLineEdit>(*fmain, "timeoutEdit")->text(), QString::number(mainLine[2]));
    QCOMPARE(DacLine(*fmain), dacLine);
    QCOMPARE(Control<QLineEdit>(*fmain, "dacTimeoutEdit")->text(), QString::number(dacLine[2]));
    QCOMPARE(fmain->connection().protocol(), protocol);
    // For these protocol values exactly one of the two banners is shown.
    QCOMPARE(Shown(Control<QLabel>(*fmain, "dconBanner")), protocol == Connection::Dcon);
    QCOMPARE(Shown(Control<QLabel>(*fmain, "modbusBanner")), protocol == Connection::Modbus);
    QVERIFY(!fmain->windowTitle().isEmpty());

    // Falling back on bad values does not disable saving, unlike a file that could not be read at
    // all.
    QVERIFY(fmain->saveSettings());
    QCOMPARE(bench.ReadSettings(), saved);
    QCOMPARE(FolderEntries(), QStringList{kSettings});
}

// What sits at settings.ini in place of a readable regular file.
enum class Occupant { Folder, Fifo, Device, Unreadable };
Q_DECLARE_METATYPE(Occupant)

void SettingsFileTest::fileThatCannotBeReadIsNeverWritten_data() {
    QTest::addColumn<Occupant>("occupant");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << Occupant::Folder << QStringLiteral("это папка, а не файл");
    // Opening a FIFO for reading would wait for a writer: start-up must not.
    QTest::newRow("FIFO") << Occupant::Fifo
                          << QStringLiteral("это именованный канал (FIFO), а не файл");
    // A link to a device that never ends a read.
    QTest::newRow("link to /dev/zero")
        << Occupant::Device << QStringLiteral("это устройство, а не файл");
    // The system's text for EACCES, since the program reports that reason through the error code,
    // not in fixed wording.
    QTest::newRow("no read permission") << Occupant::Unreadable << systemReason(EACCES);
}

void SettingsFileTest::fileThatCannotBeReadIsNeverWritten() {
    QFETCH(Occupant, occupant);
    QFETCH(QString, reason);
    // Root could read the file anyway, so the expected failure would not occur.
    if (occupant == Occupant::Unreadable && RunningAsRoot())
        QSKIP("root reads a file whatever its permissions");
    GuiBench bench;
    // Written only in the Unreadable case, to prove later that its bytes survive unchanged.
    const QByteArray kept = SettingsLines({"Port=2", "Speed=5"});
    switch (occupant) {
    case Occupant::Folder:
        QVERIFY(QDir::current().mkdir(kSettings));
        break;
    case Occupant::Fifo:
        // mkfifo returns 0 on success. 0644 lets a reader open it, so the program must recognise
        // the FIFO without opening it.
        QCOMPARE(mkfifo(kSettings.toLocal8Bit().constData(), 0644), 0);
        break;
    case Occupant::Device:
        // QFile::link(target, linkName) makes settings.ini a symbolic link pointing at /dev/zero.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), kSettings));
        break;
    case Occupant::Unreadable:
        bench.WriteSettings(kept);
        // An empty permission set clears every bit, so opening for reading fails with EACCES for
        // anyone but root.
        QVERIFY(QFile::setPermissions(kSettings, QFileDevice::Permissions()));
        break;
    }
    {
        // The window lives only in this block. FmainPtr's deleter closes it at the closing brace,
        // so its shutdown has run before the file is inspected.
        FmainPtr fmain = bench.Start();
        QVERIFY(!fmain->terminateRequested());
        QCOMPARE(bench.Boxes,
                 QStringList{QStringLiteral("Ошибка!|Файл настроек \"%1\" не прочитан: %2.\n"
                                            "Программа запущена с настройками по умолчанию. "
                                            "Сохранение настроек в этом сеансе отключено, чтобы "
                                            "не затереть этот файл.")
                                 .arg(SettingsPath(), reason)});
        // The defaults a fresh file holds, DCON with its banner.
        QCOMPARE(MainLine(*fmain), (QList<int>{1, 300, 100}));
        // The DAC defaults differ from the main line's only in the time-out: 50 against 100.
        QCOMPARE(DacLine(*fmain), (QList<int>{1, 300, 50}));
        QCOMPARE(fmain->connection().protocol(), int(Connection::Dcon));
        QVERIFY(Shown(Control<QLabel>(*fmain, "dconBanner")));
        QVERIFY(!Shown(Control<QLabel>(*fmain, "modbusBanner")));

        // Cleared so that the next comparison sees only the box from the save attempt.
        bench.Boxes.clear();
        // The save is refused, not attempted, and it reports why in its own box.
        QVERIFY(!fmain->saveSettings());
        QCOMPARE(bench.Boxes,
                 QStringList{QStringLiteral("Ошибка!|Настройки не сохранены: файл настроек "
                                            "\"%1\" не был прочитан при запуске, и в этом сеансе "
                                            "программа его не перезаписывает.")
                                 .arg(SettingsPath())});
    } // the window closes: its shutdown writes nothing either

    const QFileInfo after(kSettings);
    switch (occupant) {
    case Occupant::Folder:
        QVERIFY(after.isDir());
        break;
    case Occupant::Fifo: {
        // lstat inspects the entry itself, without opening the FIFO, which would block.
        struct stat info {};
        QCOMPARE(lstat(kSettings.toLocal8Bit().constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        break;
    }
    case Occupant::Device:
        // The link still exists and still points at the device, so it was not replaced by a
        // regular file.
        QCOMPARE(after.symLinkTarget(), QStringLiteral("/dev/zero"));
        break;
    case Occupant::Unreadable:
        // Owner read and write are restored first. ReadSettings returns empty bytes when it cannot
        // open the file, so without this step the comparison would fail.
        QVERIFY(QFile::setPermissions(kSettings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(bench.ReadSettings(), kept);
        break;
    }
    QCOMPARE(FolderEntries(), QStringList{kSettings});
}

// What makes a save fail after a normal start from a good file.
enum class SaveObstacle { FullDisk, FolderInItsPlace, ReadOnlyFolder };
Q_DECLARE_METATYPE(SaveObstacle)

void SettingsFileTest::failedSaveLeavesTheOldFile_data() {
    QTest::addColumn<SaveObstacle>("obstacle");
    QTest::addColumn<QString>("reason");
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of ending the
    // process.
    QTest::newRow("disk full") << SaveObstacle::FullDisk << systemReason(EFBIG);
    // Replaced after start-up: a rename would put the file over it.
    QTest::newRow("folder in its place")
        << SaveObstacle::FolderInItsPlace << QStringLiteral("это папка, а не файл");
    // An empty reason means the exact wording is not checked; the box only has to name some
    // non-empty reason.
    QTest::newRow("read-only folder") << SaveObstacle::ReadOnlyFolder << QString();
}

void SettingsFileTest::failedSaveLeavesTheOldFile() {
    QFETCH(SaveObstacle, obstacle);
    QFETCH(QString, reason);
    if (obstacle == SaveObstacle::ReadOnlyFolder && RunningAsRoot())
        QSKIP("root writes into a folder whatever its permissions");
    GuiBench bench;
    const QByteArray old =
        SettingsLines({"Port=2", "Speed=5", "AutoOpen=0", "PortI702x=3", "SpeedI702x=6",
                       "PortTimeout=20", "PortTimeoutI702x=30", "Protocol=DCON", "Note=keep"});
    bench.WriteSettings(old);
    FmainPtr fmain = bench.Start();
    // A clean start leaves saving enabled, and Boxes empty, so the only box later is the one from
    // the failed save.
    QCOMPARE(bench.Boxes, QStringList());
    Control<UpDown>(*fmain, "speedArrows")->stepUp(); // something new to write
    // Kept so that its permissions can be taken away and given back.
    const QString folder = QDir::currentPath();

    bool saved = true;
    switch (obstacle) {
    case SaveObstacle::FullDisk: {
        // 16 bytes is smaller than the settings content, so the save's write fails. The limit ends
        // at this block's closing brace.
        const FileSizeLimit limit(16);
        saved = fmain->saveSettings();
        break;
    }
    case SaveObstacle::FolderInItsPlace:
        // Start-up has already read the file, so saving is enabled when the folder takes its
        // place.
        QVERIFY(QFile::remove(kSettings));
        QVERIFY(QDir::current().mkdir(kSettings));
        saved = fmain->saveSettings();
        break;
    case SaveObstacle::ReadOnlyFolder:
        // Read and search only, so no file can be created or renamed in the folder. Write
        // permission is given back before any check, so a failing QVERIFY cannot leave the folder
        // locked.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        saved = fmain->saveSettings();
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
        break;
    }
    QVERIFY(!saved);
    QCOMPARE(bench.Boxes.size(), 1);
    const QString box = bench.Boxes.first();
    const QString head = QStringLiteral("Ошибка!|Не удалось сохранить настройки в файл \"%1\": ")
                             .arg(SettingsPath());
    const QString tail = QStringLiteral(".\nФайл на диске не изменен.");
    QVERIFY2(box.startsWith(head) && box.endsWith(tail), qPrintable(box));
    // The reason is the text between head and tail. For a box of head + "X" + tail, mid starts at
    // head.size() and takes box.size() − head.size() − tail.size() characters, which is just "X".
    const QString shownReason = box.mid(head.size(), box.size() - head.size() - tail.size());
    if (reason.isEmpty())
        QVERIFY2(!shownReason.isEmpty(), qPrintable(box));
    else
        QCOMPARE(shownReason, reason);

    // The stepped-up speed must not have reached the disk: the folder is still a folder, or the
    // file still holds the old bytes.
    if (obstacle == SaveObstacle::FolderInItsPlace)
        QVERIFY(QFileInfo(kSettings).isDir());
    else
        QCOMPARE(bench.ReadSettings(), old);
    // No temporary file is left beside settings.ini after the failed save.
    QCOMPARE(FolderEntries(), QStringList{kSettings});
}

// Creates the QApplication, then runs this class's slots through QTest.
MODTEST_GUI_MAIN(SettingsFileTest)
#include "settings_file_test.moc"
