// SPDX-License-Identifier: GPL-3.0-or-later
// The result reporter: every code the library or the program can report has
// a message of its own, shown behind a time stamp in the status bar; any other
// code shows the box; the status bar empties itself after 5 seconds.
#include "gui_bench.h"
#include "line/result_messages.h"

#include <modproto.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTimer>

using namespace guitest;

namespace {

// The result codes the public header names, read from the header itself: a
// code added to the library without a message here fails the test.
QMap<QString, int> HeaderResultCodes() {
    QFile header(QStringLiteral(MODPROTO_PUBLIC_HEADER));
    if (!header.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(header.readAll());
    const QString block =
        QRegularExpression(QStringLiteral(R"(enum\s+modproto_result\s*\{([^}]*)\})"))
            .match(text)
            .captured(1);
    QMap<QString, int> codes;
    auto names =
        QRegularExpression(QStringLiteral(R"((MODPROTO_\w+)\s*=\s*(-?\d+))")).globalMatch(block);
    while (names.hasNext()) {
        const auto name = names.next();
        codes.insert(name.captured(1), name.captured(2).toInt());
    }
    return codes;
}

// Every code a page can be handed: the library's (success aside, and the
// MODBUS exceptions 1 to 7 in place of their base) and the program's own.
QList<int> ReportableCodes() {
    QList<int> codes;
    for (int code : HeaderResultCodes())
        if (code != MODPROTO_OK && code != MODPROTO_MODBUS_EXCEPTION) codes.append(code);
    for (int exception = 1; exception <= 7; ++exception)
        codes.append(MODPROTO_MODBUS_EXCEPTION + exception);
    codes.append(kProtocolSwitchFailed);
    return codes;
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void theHeaderIsRead();
    void everyReportableCodeHasAMessageOfItsOwn();
    void messagesKeepTheirExactText();
    void reportedCodes_data();
    void reportedCodes();
    void unknownCodes_data();
    void unknownCodes();
    void timerEmptiesTheStatusBar();

private:
    std::unique_ptr<GuiBench> bench_;
    FmainPtr fmain_;
};

void ReportTest::initTestCase() {
    bench_ = std::make_unique<GuiBench>();
    bench_->WriteSettings(SettingsLines({"Port=1", "Speed=5", "PortI702x=1", "SpeedI702x=1",
                                         "PortTimeout=20", "PortTimeoutI702x=20"}));
    fmain_ = bench_->Start();
    fmain_->statusClearTimer()->stop();
}

void ReportTest::cleanupTestCase() {
    fmain_.reset();
    bench_.reset();
}

// The parse agrees with the compiled names, so the checks below see every code.
void ReportTest::theHeaderIsRead() {
    const QMap<QString, int> codes = HeaderResultCodes();
    QCOMPARE(codes.value(QStringLiteral("MODPROTO_OK"), -100), int(MODPROTO_OK));
    QCOMPARE(codes.value(QStringLiteral("MODPROTO_PORT_NOT_OPEN")), int(MODPROTO_PORT_NOT_OPEN));
    QCOMPARE(codes.value(QStringLiteral("MODPROTO_RESTART_NEEDED")), int(MODPROTO_RESTART_NEEDED));
}

void ReportTest::everyReportableCodeHasAMessageOfItsOwn() {
    QSet<QString> seen;
    for (int code : ReportableCodes()) {
        const auto message = resultMessage(code);
        QVERIFY2(message && !message->trimmed().isEmpty(), qPrintable(QString::number(code)));
        QVERIFY2(!seen.contains(*message), qPrintable(QString::number(code) + u' ' + *message));
        seen.insert(*message);
    }
}

// Where a blank in the text is easy to lose.
void ReportTest::messagesKeepTheirExactText() {
    QCOMPARE(resultMessage(MODPROTO_PORT_NOT_OPEN).value_or(QString()),
             QStringLiteral("Порт не открыт "));
    QCOMPARE(resultMessage(MODPROTO_MODBUS_EXCEPTION + 1).value_or(QString()),
             QStringLiteral("Код 01  - ILLEGAL FUNCTION. (Полученный код функции не "
                            "поддерживается.)"));
}

void ReportTest::reportedCodes_data() {
    QTest::addColumn<int>("code");
    for (int code : ReportableCodes())
        QTest::addRow("%d", code) << code;
}

void ReportTest::reportedCodes() {
    QFETCH(int, code);
    bench_->Boxes.clear();
    fmain_->statusBar()->clearMessage();
    const QTime before = QTime::currentTime();
    fmain_->reportResult(code);
    const QTime after = QTime::currentTime();
    const auto match = QRegularExpression(QStringLiteral("^(\\d+):(\\d+):(\\d+):(\\d+) > (.*)$"))
                           .match(fmain_->statusBar()->currentMessage());
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(5), resultMessage(code).value_or(QString()));
    for (int i = 1; i <= 4; ++i) // no leading zeros
        QVERIFY(match.captured(i) == QString::number(match.captured(i).toInt()));
    const QTime stamp(match.captured(1).toInt(), match.captured(2).toInt(),
                      match.captured(3).toInt(), match.captured(4).toInt());
    QVERIFY(stamp.isValid());
    if (before <= after) QVERIFY(before <= stamp && stamp <= after); // not across midnight
    QVERIFY(bench_->Boxes.isEmpty());
}

// Every other code around the known ones, success and the bare exception
// base included, and an exception number no panel defines.
void ReportTest::unknownCodes_data() {
    QTest::addColumn<int>("code");
    const QList<int> known = ReportableCodes();
    for (int code = MODPROTO_RESTART_NEEDED - 1; code <= kProtocolSwitchFailed + 1; ++code)
        if (!known.contains(code)) QTest::addRow("%d", code) << code;
    QTest::addRow("exception 255") << MODPROTO_MODBUS_EXCEPTION + 255;
}

void ReportTest::unknownCodes() {
    QFETCH(int, code);
    bench_->Boxes.clear();
    fmain_->statusBar()->showMessage(QStringLiteral("earlier"));
    fmain_->reportResult(code);
    QCOMPARE(bench_->Boxes, QStringList{QStringLiteral("modtest|Неопознанная ошибка!")});
    QCOMPARE(fmain_->statusBar()->currentMessage(), QStringLiteral("earlier"));
}

void ReportTest::timerEmptiesTheStatusBar() {
    fmain_->reportResult(MODPROTO_NO_REPLY);
    QVERIFY(!fmain_->statusBar()->currentMessage().isEmpty());
    fmain_->statusClearTimer()->setInterval(1); // the tick itself, without waiting 5 s
    fmain_->statusClearTimer()->start();
    QTRY_VERIFY(fmain_->statusBar()->currentMessage().isEmpty());
    fmain_->statusClearTimer()->stop();
}

MODTEST_GUI_MAIN(ReportTest)
#include "report_test.moc"
