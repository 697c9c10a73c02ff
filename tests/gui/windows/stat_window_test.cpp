// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window: rows written by writeStep, the key wait and closing the window.
#include "windows/statistics_window.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// One call of writeStep: the text, a kind cast to StatisticsWindow::StepKind, and a code that
// defaults to 0, so writes whose code does not matter fit in two-element braces.
struct Write {
    QString text;
    int kind; // a StatisticsWindow::StepKind
    int code = 0;
};

// Looks the grid up by object name; a null result would fail the QVERIFY in layout before any
// later use.
QTableWidget* Grid(StatisticsWindow& stat) {
    return stat.findChild<QTableWidget*>("stepGrid");
}

// Every row of the grid as "name|answer|status".
QStringList Rows(QTableWidget* grid) {
    // A cell with no item reads as empty, so a row that was never written shows as "||".
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join('|');
    }
    return rows;
}

} // namespace

// Declared so QList<Write> can serve as a QTest data column in writeSteps_data.
Q_DECLARE_METATYPE(QList<Write>)

class StatWindowTest : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void writeSteps_data();
    void writeSteps();
    void keyInGridIsReported_data();
    void keyInGridIsReported();
    void closingWhileWaitingAnswersEsc();
    void expectingAKeyShowsAClosedWindow();
};

void StatWindowTest::layout() {
    StatisticsWindow stat;
    QCOMPARE(stat.windowTitle(), QStringLiteral("Статистика"));
    QCOMPARE(stat.size(), QSize(696, 492));
    auto* box = stat.findChild<QGroupBox*>("stepListBox");
    QVERIFY(box);
    QCOMPARE(box->size(), QSize(673, 433));
    QTableWidget* grid = Grid(stat);
    QVERIFY(grid);
    QCOMPARE(grid->parentWidget(), box);
    QCOMPARE(grid->size(), QSize(657, 409));
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->rowCount(), 1); // the header row is the table's header
    const QStringList headers{"Шаг тестирования", "Ответ", "Статус"};
    // The first column takes the grid width less 160, which leaves 10 px beyond the 150 px of the
    // other two columns: 497 + 100 + 50 = 647 of 657.
    const QList<int> widths{657 - 160, 100, 50};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(grid->horizontalHeaderItem(c)->text(), headers[c]);
        QCOMPARE(grid->columnWidth(c), widths[c]);
    }
    QCOMPARE(grid->rowHeight(0), 15);
    // The single starting row is blank in all three columns.
    QCOMPARE(Rows(grid), QStringList{"||"});
    QCOMPARE(stat.errorCount(), 0);
}

void StatWindowTest::writeSteps_data() {
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("errors");

    // The trailing space is part of the text; a kind-4 write puts it in the name column, "Ошибок:"
    // in the answer column and the error count in the status column.
    const QString summary = "ТЕСТ ЗАВЕРШЕН! ";
    // A kind-1 "ok" marks the open row Done and opens a fresh blank row, which is why a closing
    // "||" row follows.
    QTest::newRow("name, answer, done") << QList<Write>{{"Name: ", 0}, {"OPX", 2}, {"ok", 1}}
                                        << QStringList{"Name: |OPX|Done", "||"} << 0;
    QTest::newRow("answer alone keeps the row open")
        << QList<Write>{{"Name: ", 0}, {"OPX", 2}} << QStringList{"Name: |OPX|"} << 0;
    QTest::newRow("status without a name opens the next row")
        << QList<Write>{{"ok", 1}} << QStringList{"||Done", "||"} << 0;
    QTest::newRow("second answer replaces the first")
        << QList<Write>{{"Keys: ", 0}, {" 12", 2}, {" 12 40", 2}, {"ok", 1}}
        << QStringList{"Keys: | 12 40|Done", "||"} << 0;
    // Code -1 marks the step N / A and leaves errorCount at 0.
    QTest::newRow("err with -1 is N / A, not counted")
        << QList<Write>{{"A", 0}, {"err", 1, -1}} << QStringList{"A||N / A", "||"} << 0;
    // Every other code, including 0 and negative ones, gives Error and adds one: four errors here.
    QTest::newRow("err with any other code counts")
        << QList<Write>{{"A", 0}, {"err", 1, 17}, {"B", 0}, {"err", 1, -2},
                        {"C", 0}, {"err", 1, 0},  {"D", 0}, {"err", 1, 1}}
        << QStringList{"A||Error", "B||Error", "C||Error", "D||Error", "||"} << 4;
    QTest::newRow("other text of kind 1 is a row of its own")
        << QList<Write>{{"A", 0}, {"err", 1, 17}, {"Тест остановлен!", 1}}
        << QStringList{"A||Error", "Тест остановлен!||", "||"} << 1;
    // The first blank takes the row opened after "B", the second opens the row the summary then
    // fills; the summary shows the one error, and errorCount afterwards is 0.
    QTest::newRow("summary lands in the second blank line")
        << QList<Write>{{"A", 0}, {"err", 1, 5}, {"B", 0},    {"ok", 1},
                        {" ", 1}, {" ", 1},      {summary, 4}}
        << QStringList{"A||Error", "B||Done", " ||", summary + "|Ошибок:|1", "||"} << 0;
    // The open row still holds "Keys: " with answer " 12"; the first blank replaces only its name,
    // keeping the answer.
    QTest::newRow("blank line after Esc replaces the open step's name")
        << QList<Write>{{"Keys: ", 0}, {" 12", 2}, {" ", 1}, {" ", 1}, {summary, 4}}
        << QStringList{" | 12|", summary + "|Ошибок:|0", "||"} << 0;
    // Both errors are counted into the summary (2), and the count returns to 0 once it is written.
    QTest::newRow("errors of a run without summary carry into the next")
        << QList<Write>{{"A", 0}, {"err", 1, 17}, {"B", 0},    {"err", 1, 17},
                        {" ", 1}, {" ", 1},       {summary, 4}}
        << QStringList{"A||Error", "B||Error", " ||", summary + "|Ошибок:|2", "||"} << 0;
    // With nothing before it, the summary fills the starting row and no blank row is added after
    // it.
    QTest::newRow("summary as the very first write stays visible")
        << QList<Write>{{summary, 4}} << QStringList{summary + "|Ошибок:|0"} << 0;
}

void StatWindowTest::writeSteps() {
    QFETCH(QList<Write>, writes);
    QFETCH(QStringList, rows);
    QFETCH(int, errors);

    StatisticsWindow stat;
    stat.show();
    QTableWidget* grid = Grid(stat);
    for (const Write& w : writes) {
        // Kinds are kept as plain ints in the data table and cast here.
        stat.writeStep(w.text, static_cast<StatisticsWindow::StepKind>(w.kind), w.code);
        QCOMPARE(grid->currentRow(), grid->rowCount() - 1); // the last row is selected
    }
    QCOMPARE(Rows(grid), rows);
    QCOMPARE(stat.errorCount(), errors);
}

void StatWindowTest::keyInGridIsReported_data() {
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("code");
    // Return and keypad Enter both report 13, Esc 27, letters and space their lower-case character
    // code.
    QTest::newRow("Enter") << QList<Qt::Key>{Qt::Key_Return} << 13;
    QTest::newRow("keypad Enter") << QList<Qt::Key>{Qt::Key_Enter} << 13;
    QTest::newRow("Esc") << QList<Qt::Key>{Qt::Key_Escape} << 27;
    QTest::newRow("letter") << QList<Qt::Key>{Qt::Key_A} << int('a');
    QTest::newRow("space") << QList<Qt::Key>{Qt::Key_Space} << int(' ');
    // Left and F5 carry no character, so only the final Return produces a report.
    QTest::newRow("a key without a character is not reported")
        << QList<Qt::Key>{Qt::Key_Left, Qt::Key_F5, Qt::Key_Return} << 13;
}

void StatWindowTest::keyInGridIsReported() {
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, code);

    StatisticsWindow stat;
    stat.show();
    stat.expectKey();
    // The spy is attached after expectKey, so only signals caused by the key clicks are counted.
    QSignalSpy reported(&stat, &StatisticsWindow::keyReported);
    for (Qt::Key key : keys)
        QTest::keyClick(Grid(stat), key);
    QCOMPARE(reported.count(), 1); // no key before the last one was reported
    QCOMPARE(reported.at(0).at(0).toInt(), code);
}

void StatWindowTest::closingWhileWaitingAnswersEsc() {
    StatisticsWindow stat;
    stat.show();
    stat.writeStep("Выключите-включите модуль и нажмите AnyKey! Ждем-с...",
                   StatisticsWindow::KindName);
    stat.expectKey();
    QSignalSpy reported(&stat, &StatisticsWindow::keyReported);
    // Closing while a key is awaited reports 27, as if Esc were pressed, and leaves the written
    // row unchanged.
    stat.close();
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).toInt(), 27);
    QVERIFY(stat.isHidden());
    QCOMPARE(Rows(Grid(stat)),
             QStringList{"Выключите-включите модуль и нажмите AnyKey! Ждем-с...||"});
}

void StatWindowTest::expectingAKeyShowsAClosedWindow() {
    StatisticsWindow stat;
    stat.show();
    stat.close();
    // Attached after the close, so only what expectKey and the later key cause is counted.
    QSignalSpy reported(&stat, &StatisticsWindow::keyReported);
    // expectKey shows the closed window again as well as arming the key wait.
    stat.expectKey();
    QVERIFY(stat.isVisible());
    // Showing it again reports nothing; the answer is the next key.
    QCOMPARE(reported.count(), 0);
    QTest::keyClick(Grid(stat), Qt::Key_Return);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.at(0).at(0).toInt(), 13);
}

QTEST_MAIN(StatWindowTest)
#include "stat_window_test.moc"
