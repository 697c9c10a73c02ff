// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's step list as a file: the rows it takes, the CSV
// it writes, and a save that cannot be written.
#include "files/step_list_file.h"
#include "windows/statistics_window.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each slot is one check: the rows the statistics window gives for its steps, the CSV text
// `stepListCsv` makes from rows, and what `saveStepList` writes or refuses to write.
class StepListTest : public QObject {
    Q_OBJECT
private slots:
    void rowsAreTheHeaderAndEveryFilledRow();
    void fieldsAreQuotedWhereTheyWouldNotReadBack();
    void saveWritesTheListOrFails();
};

// A name, an answer and the status "ok" make one row whose status reads "Done". The "err" status,
// written with 17 and no name before it, makes a row with empty step and answer and "Error". The
// status " " with nothing around it makes no row. The summary row's count of 1 matches the one
// Error row.
void StepListTest::rowsAreTheHeaderAndEveryFilledRow() {
    StatisticsWindow stats;
    stats.writeStep(QStringLiteral("Считаем статус модуля: "), StatisticsWindow::KindName);
    stats.writeStep(QStringLiteral("Статус в норме!"), StatisticsWindow::KindAnswer);
    stats.writeStep(QStringLiteral("ok"), StatisticsWindow::KindStatus);
    stats.writeStep(QStringLiteral("err"), StatisticsWindow::KindStatus,
                    17); // a status without a name
    stats.writeStep(QStringLiteral(" "), StatisticsWindow::KindStatus);
    stats.writeStep(QStringLiteral("ТЕСТ ЗАВЕРШЕН! "), StatisticsWindow::KindSummary);
    const QList<QStringList> expected = {
        {QStringLiteral("Шаг тестирования"), QStringLiteral("Ответ"), QStringLiteral("Статус")},
        {QStringLiteral("Считаем статус модуля: "), QStringLiteral("Статус в норме!"),
         QStringLiteral("Done")},
        {QString(), QString(), QStringLiteral("Error")},
        {QStringLiteral("ТЕСТ ЗАВЕРШЕН! "), QStringLiteral("Ошибок:"), QStringLiteral("1")},
    };
    QCOMPARE(stats.stepRows(), expected); // the empty last row is left out
}

// Fields are joined with ';' and rows end in CRLF, with no header added. A field is quoted when it
// holds ';', a quote, a newline or a leading blank. Inner quotes are doubled. A comma or inner
// blanks ("N / A") leave a field bare, and an empty field is written as nothing.
void StepListTest::fieldsAreQuotedWhereTheyWouldNotReadBack() {
    const QList<QStringList> rows = {
        {QStringLiteral("Выводим: asdfghjkl;zxcvbnm"), QStringLiteral("Активен,3000 ms"),
         QStringLiteral("Done")},
        {QStringLiteral("say \"hi\""), QStringLiteral(" 7 12"), QString()},
        {QStringLiteral("two\nlines"), QStringLiteral("plain"), QStringLiteral("N / A")},
    };
    // The UTF-8 byte order mark comes first, before any row text.
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") +
        QStringLiteral("\"Выводим: asdfghjkl;zxcvbnm\";Активен,3000 ms;Done\r\n"
                       "\"say \"\"hi\"\"\";\" 7 12\";\r\n"
                       "\"two\nlines\";plain;N / A\r\n")
            .toUtf8();
    QCOMPARE(stepListCsv(rows), expected);
}

// The saved file must hold exactly the bytes `stepListCsv` gives for the same rows.
void StepListTest::saveWritesTheListOrFails() {
    QTemporaryDir dir;
    const QList<QStringList> rows = {{QStringLiteral("Шаг"), QStringLiteral("1")}};
    const QString path = dir.filePath(QStringLiteral("panel.csv"));
    QVERIFY(saveStepList(path, rows));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), stepListCsv(rows));
    // A path whose folder does not exist makes the save return false, so the folder is not created
    // for it.
    QVERIFY(!saveStepList(dir.filePath(QStringLiteral("missing/panel.csv")), rows));
}

// The tests build a StatisticsWindow, so the GUI application object must exist before any slot
// runs.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StepListTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "step_list_test.moc"
