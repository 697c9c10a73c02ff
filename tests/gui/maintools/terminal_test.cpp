// SPDX-License-Identifier: GPL-3.0-or-later
// The mini terminal against simulated modules: one exchange with and without
// checksum, the reply as text and bytes, the loop and everything that ends it,
// the rate, the command history, and input it refuses.
#include "main_tools_bench.h"
#include "panels/terminal_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace guitest;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xFF);

// Each lookup helper finds its widget by object name on every call, through the bench, so no test
// keeps a pointer from one bench to another.
QPlainTextEdit* Log(MainToolsBench& bench) {
    return bench.control<QPlainTextEdit>("terminalLog");
}

QLineEdit* CommandEdit(MainToolsBench& bench) {
    return bench.control<QLineEdit>("terminalCommandEdit");
}

// Send only fills the edit and clicks Send. The one-exchange tests compare the log right after it
// returns, so they expect the exchange to be finished by then. Only the loop tests wait, with
// QTRY.
void Send(MainToolsBench& bench, const QString& command) {
    CommandEdit(bench)->setText(command);
    bench.click("sendButton");
}

// The terminal is idle again: no run holds the line, no rate is counted.
void VerifyIdle(MainToolsBench& bench) {
    // The three checks are separate, so a run that reports itself stopped but still holds the line
    // or leaves the rate timer ticking fails here too.
    QVERIFY(!bench.control<TerminalBox>("terminalBox")->isRunning());
    QVERIFY(!bench.fmain().connection().isBusy());
    QVERIFY(!bench.control<QTimer>("terminalRateTimer")->isActive());
}

} // namespace

// Each test builds its own MainToolsBench with a fresh simulated bus, so no module state, history
// or log carries from one test to the next.
class TerminalTest : public QObject {
    Q_OBJECT
private slots:
    void oneExchange_data();
    void oneExchange();
    void repliesAccumulateWithoutClearing();
    void enterSendsAndArrowsRecallSentLines();
    void refusedInput_data();
    void refusedInput();
    void loopRunsUntilEnded_data();
    void loopRunsUntilEnded();
    void loopShowsTheRateInTenths();
};

// A module spec ending in ",crc" expects the checksum. The checksum column sets the general module
// selector, which decides whether the terminal adds one. The colour column is the whole log's text
// colour after the reply. It is navy only for the '>' data replies, and blue otherwise, even when
// the log stays empty.
void TerminalTest::oneExchange_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << "hmi@1" << false << false << "$01M"
                          << "!01OPXDISP\n"
                          << kBlue << "";
    QTest::newRow("checksum added and removed") << "hmi@1,crc" << true << false << "$01M"
                                                << "!01OPXDISP\n"
                                                << kBlue << "";
    // The crc module leaves the request sent without its checksum unanswered. Nothing is logged,
    // and the status bar shows the read error.
    QTest::newRow("checksum missing") << "hmi@1,crc" << false << false << "$01M"
                                      << "" << kBlue << QStringLiteral("Ошибка при чтении порта");
    // With the checksum on but a module without one, the module's "?01" still reaches the log,
    // while the status bar reports the checksum error.
    QTest::newRow("reply without checksum") << "hmi@1" << true << false << "$01M"
                                            << "?01\n"
                                            << kBlue << QStringLiteral("Ошибка контрольной суммы");
    QTest::newRow("refused") << "hmi@1" << false << false << "$01X"
                             << "?01\n"
                             << kBlue << "";
    QTest::newRow("data reply") << "hmi@1" << false << false << "@01"
                                << ">A5\n"
                                << kNavy << "";
    // With hexReplyBox ticked, a second line lists every reply byte, including the trailing 0D for
    // the CR that the text line leaves out. For example, ">A5" gives 3E 41 35 0D.
    QTest::newRow("as bytes too") << "hmi@1" << false << true << "@01"
                                  << ">A5\n3E 41 35 0D\n"
                                  << kNavy << "";
    // The byte line shows the reply after its checksum is taken off. "!01OPXDISP" is 10
    // characters, plus 0D, for 11 bytes, with no checksum bytes among them.
    QTest::newRow("bytes of a checked reply") << "hmi@1,crc" << true << true << "$01M"
                                              << "!01OPXDISP\n21 30 31 4F 50 58 44 49 53 50 0D\n"
                                              << kBlue << "";
}

void TerminalTest::oneExchange() {
    QFETCH(QString, module);
    QFETCH(bool, checksum);
    QFETCH(bool, hex);
    QFETCH(QString, command);
    QFETCH(QString, log);
    QFETCH(QColor, colour);
    QFETCH(QString, message);
    MainToolsBench bench({module});
    // 0xA5 is the value the "@01" rows read back as ">A5".
    bench.bus().setInputs(bench.id(), 0xA5);
    Selector(bench.fmain(), "generalModule")->setChecksum(checksum ? 1 : 0);
    bench.control<QCheckBox>("hexReplyBox")->setChecked(hex);
    // The expected logs never contain "earlier". This holds only while clearBeforeSendBox starts
    // ticked, as the bench leaves it.
    Log(bench)->setPlainText(QStringLiteral("earlier\n")); // cleared before the send
    Send(bench, command);
    QCOMPARE(Log(bench)->toPlainText(), log);
    QCOMPARE(Log(bench)->palette().color(QPalette::Text), colour);
    QCOMPARE(bench.statusMessage(), message);
    // One exchange never shows a rate. Only the loop test further down expects text in rateLabel.
    QCOMPARE(bench.control<QLabel>("rateLabel")->text(), QString());
    VerifyIdle(bench);
}

void TerminalTest::repliesAccumulateWithoutClearing() {
    MainToolsBench bench({"hmi@1"});
    // With clearing off, the two replies are appended one after the other. clearLogButton still
    // empties the log whatever the box says.
    bench.control<QCheckBox>("clearBeforeSendBox")->setChecked(false);
    Send(bench, QStringLiteral("$01M"));
    Send(bench, QStringLiteral("$01F"));
    QCOMPARE(Log(bench)->toPlainText(), QStringLiteral("!01OPXDISP\n!01A2.10\n"));
    bench.click("clearLogButton");
    QCOMPARE(Log(bench)->toPlainText(), QString());
}

void TerminalTest::enterSendsAndArrowsRecallSentLines() {
    MainToolsBench bench({"hmi@1"});
    QLineEdit* edit = CommandEdit(bench);
    // The edit is emptied first so that keyClicks types exactly "$01F". Return and, below, the
    // keypad Enter key both send.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("$01F"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(Log(bench)->toPlainText(), QStringLiteral("!01A2.10\n"));
    edit->setText(QStringLiteral("$01M"));
    QTest::keyClick(edit, Qt::Key_Enter);
    QCOMPARE(Log(bench)->toPlainText(), QStringLiteral("!01OPXDISP\n"));

    // "$0" is never sent. The Down key that moves past the newest history entry brings it back, as
    // the last Down below shows.
    edit->setText(QStringLiteral("$0")); // being typed
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("$01M"));
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("$01F"));
    QTest::keyClick(edit, Qt::Key_Up); // the oldest stays
    QCOMPARE(edit->text(), QStringLiteral("$01F"));
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("$01M"));
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("$0"));

    // Recalling while the sent line is still in the edit steps over it.
    QTest::keyClick(edit, Qt::Key_Up);
    // Return sends the recalled "$01M" again. The next Up must still reach "$01F", the line before
    // it.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("$01F"));
}

// A non-empty box column means exactly one message box is recorded, ending in "|" and that text.
// The message column is compared with the status bar exactly, including a trailing space.
void TerminalTest::refusedInput_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<bool>("lineOpen");
    QTest::addColumn<QString>("box");     // empty: none
    QTest::addColumn<QString>("message"); // in the status bar
    QTest::addColumn<int>("answered");    // requests the module answered
    const QString tooLong = QStringLiteral("Команда не помещается в буфер посылки: не более %1 "
                                           "символов!");
    // padded98 is "$01M" filled with spaces to 98 characters. The 99 row adds one space, and the
    // 97 row drops one.
    const QString padded98 = QStringLiteral("$01M").leftJustified(98, u' ');
    QTest::newRow("empty") << "" << false << true << QStringLiteral("Введите команду!") << "" << 0;
    QTest::newRow("Cyrillic") << QStringLiteral("$01MЖ") << false << true
                              << QStringLiteral("В команде допустимы только символы ASCII!") << ""
                              << 0;
    QTest::newRow("control character")
        << QStringLiteral("$01\tM") << false << true
        << QStringLiteral("В команде допустимы только символы ASCII!") << "" << 0;
    // 99 characters is one over the limit, and the message names 98.
    QTest::newRow("99 characters")
        << padded98 + u' ' << false << true << tooLong.arg(98) << "" << 0;
    // With the checksum on, the limit in the message is 96, two less than 98. So 97 characters are
    // already refused.
    QTest::newRow("97 characters, checksum")
        << padded98.left(97) << true << true << tooLong.arg(96) << "" << 0;
    // The longest command that fits goes out whole: the module refuses it.
    QTest::newRow("98 characters") << padded98 << false << true << ""
                                   << "" << 1;
    // A closed line gives no box, only the status text. No request reaches the module.
    QTest::newRow("line closed") << "$01M" << false << false << ""
                                 << QStringLiteral("Порт не открыт ") << 0;
}

void TerminalTest::refusedInput() {
    QFETCH(QString, command);
    QFETCH(bool, checksum);
    QFETCH(bool, lineOpen);
    QFETCH(QString, box);
    QFETCH(QString, message);
    QFETCH(int, answered);
    MainToolsBench bench({"hmi@1"});
    // The bench has already opened the line, so clicking openButton here closes it.
    if (!lineOpen) bench.click("openButton");
    Selector(bench.fmain(), "generalModule")->setChecksum(checksum ? 1 : 0);
    // Ticking repeatBox sends the closed-line row down the loop's path as well. The other rows
    // send once.
    bench.control<QCheckBox>("repeatBox")->setChecked(!lineOpen); // a loop, for the closed line
    Send(bench, command);
    QCOMPARE(bench.boxes().size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) QVERIFY(bench.boxes().first().endsWith(u'|' + box));
    QCOMPARE(bench.statusMessage(), message);
    // module() settles the bus before reading its state. So a request still in flight would be
    // counted, and a refused command must leave the count at 0.
    QCOMPARE(int(bench.module().requestsAnswered), answered);
    if (answered) QCOMPARE(Log(bench)->toPlainText(), QStringLiteral("?01\n"));
    // Even the closed-line row, with repeatBox ticked, must leave nothing running.
    VerifyIdle(bench);
}

// The data tags are the end actions themselves. The deferred lambda below compares end with the
// same strings.
void TerminalTest::loopRunsUntilEnded_data() {
    QTest::addColumn<QString>("end");
    for (const char* end : {"untick", "close line", "switch protocol", "close window"})
        QTest::newRow(end) << QString::fromLatin1(end);
}

// A loop with the checksum on: every exchange carries the whole command and
// its checksum, until the user unticks "Циклически", the line closes, the
// protocol switches or the window closes. (The port panel's buttons wait while
// the loop holds the line: the line is closed and switched from code here.)
void TerminalTest::loopRunsUntilEnded() {
    QFETCH(QString, end);
    // The crc module with the checksum on makes every exchange succeed. That lets the test expect
    // identical lines and an empty status bar at the end.
    MainToolsBench bench({"hmi@1,crc"});
    MainWindow& fmain = bench.fmain();
    Selector(fmain, "generalModule")->setChecksum(1);
    bench.control<QCheckBox>("clearBeforeSendBox")->setChecked(false);
    auto* repeat = bench.control<QCheckBox>("repeatBox");
    repeat->setChecked(true);
    QPlainTextEdit* log = Log(bench);
    // ended makes the end action fire once. Replies that arrive before the deferred action runs do
    // not queue another one.
    bool ended = false;
    // A failed exchange ends the test's loop at once (and fails it below).
    connect(fmain.statusBar(), &QStatusBar::messageChanged, repeat, [&](const QString& message) {
        if (!message.isEmpty()) repeat->setChecked(false);
    });
    // After five replies the user acts, as a click between two exchanges.
    connect(log, &QPlainTextEdit::textChanged, log, [&] {
        // Each reply adds a line ending in a newline. After five replies, "!01OPXDISP\n" five
        // times, the document has 6 blocks, the last one empty. So fewer than 6 blocks means fewer
        // than five replies.
        if (ended || log->blockCount() < 6) return;
        ended = true;
        // The action is queued rather than run inside textChanged. It therefore runs after the
        // terminal's own append to the log returns, not in the middle of an exchange.
        QTimer::singleShot(0, &fmain, [&] {
            if (end == "untick")
                repeat->setChecked(false);
            else if (end == "close line")
                fmain.connection().close();
            else if (end == "switch protocol")
                fmain.switchProtocol();
            else
                fmain.close();
        });
    });
    Send(bench, QStringLiteral("$01M"));
    // QTRY keeps the event loop running. That is what drives the loop's exchanges and the queued
    // end action until the box reports it stopped.
    QTRY_VERIFY(!bench.control<TerminalBox>("terminalBox")->isRunning());
    QVERIFY(ended);
    const QStringList lines = log->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    // At least five, because more exchanges may complete before the queued action runs.
    QVERIFY(lines.size() >= 5);
    QCOMPARE(lines, QStringList(lines.size(), QStringLiteral("!01OPXDISP")));
    // Every request the module answered appears as a line, so no answered exchange was left out of
    // the log.
    QCOMPARE(int(bench.module().requestsAnswered), lines.size());
    QCOMPARE(bench.statusMessage(), QString());
    QCOMPARE(bench.control<QLabel>("rateLabel")->text(), QString());
    VerifyIdle(bench);
    // Unticking and switching protocol leave the line open. Closing the line or the window leaves
    // it closed.
    QCOMPARE(fmain.connection().isOpen(), end == "untick" || end == "switch protocol");
}

// The label must read "CPS: " with one digit after the decimal point and a value above zero while
// the loop runs. It must be empty again once the loop stops.
void TerminalTest::loopShowsTheRateInTenths() {
    MainToolsBench bench({"hmi@1"});
    auto* repeat = bench.control<QCheckBox>("repeatBox");
    repeat->setChecked(true);
    auto* rate = bench.control<QLabel>("rateLabel");
    QString shown;
    QPlainTextEdit* log = Log(bench);
    connect(log, &QPlainTextEdit::textChanged, log, [&] {
        // shown is empty only until the first reply that finds the label filled. The rate is
        // captured once, and the same step unticks the loop to end it.
        if (shown.isEmpty() && !rate->text().isEmpty()) {
            shown = rate->text();
            repeat->setChecked(false);
        }
    });
    Send(bench, QStringLiteral("$01M"));
    QTRY_VERIFY(!bench.control<TerminalBox>("terminalBox")->isRunning());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^CPS: (\\d+\\.\\d)$")).match(shown);
    QVERIFY2(match.hasMatch(), qPrintable(shown));
    QVERIFY(match.captured(1).toDouble() > 0);
    QCOMPARE(rate->text(), QString());
    VerifyIdle(bench);
}

MODTEST_GUI_MAIN(TerminalTest)
#include "terminal_test.moc"
