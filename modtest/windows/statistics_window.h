// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

class QGroupBox;
class QPushButton;
class QTableWidget;

// The statistics window: the record of the comprehensive panel test, one grid row per step
// (name, the module's answer, status) closed by a summary row with the number of failed steps.
// It is also the test's input device: keys pressed in the grid are reported to the test.
// Created once at program start; its rows stay for the life of the program.
class StatisticsWindow : public QWidget {
    Q_OBJECT

public:
    // What a writeStep call writes.
    enum StepKind {
        KindName = 0,    // the step name, into the current row
        KindStatus = 1,  // "ok"/"err" status (or a line of its own); opens a new row
        KindAnswer = 2,  // the module's answer, into the current row
        KindSummary = 4, // the summary text and the error count; resets the count
    };

    static constexpr int EnterKey = 13;
    static constexpr int EscKey = 27;

    explicit StatisticsWindow(QWidget* parent = nullptr);

    // The only way the test writes to the grid. `text` is a source text of this
    // window's context (QT_TRANSLATE_NOOP("StatisticsWindow", ...)) or data such as a
    // module's answer; it is shown in the language in force, its %1.. then
    // filled from `arguments`, and kept as given for the saved list.
    void writeStep(const QString& text, StepKind kind, int code = 0,
                   const QStringList& arguments = {});

    // Before the test waits for an answer: shows the window if it was closed,
    // since nobody could answer otherwise. The answer comes as keyReported.
    void expectKey();

    int errorCount() const { return errorCount_; }

    // The list as it stands: the header, then every row that holds something;
    // in Russian, the source texts, whatever language is shown.
    QList<QStringList> stepRows() const;

signals:
    // A key has been reported.
    void keyReported(int key);

public slots:
    // A key pressed in the grid, as its character code.
    void reportGridKey(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void saveStepList();
    void closeDown();
    void reportKey(int key);
    void setCell(int row, int column, const QString& text, const QStringList& arguments = {});
    void showTexts();

    QGroupBox* stepBox_;
    QTableWidget* stepGrid_;
    QPushButton* saveButton_;

    int currentRow_ = 0; // the row that the last write addressed (grid data-row index)
    int errorCount_ = 0; // "Error" statuses since the last summary
};
