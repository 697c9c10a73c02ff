// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/statistics_window.h"

#include "files/step_list_file.h"
#include "message_box.h"
#include "retranslation.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

// Row mapping. Step rows are counted with the header as row 0: the list starts with 2 rows
// (header + one empty row) and the current row starts at the row count, one past the last row.
// The header is the QTableWidget's horizontal header, so step row r (r >= 1) is QTableWidget row
// r - 1, and the step row count is rowCount() + 1. All row numbers in this file are QTableWidget
// rows: the table starts with rowCount() == 1 and the current row starts at rowCount(), still one
// past the last row.

namespace {

constexpr int NameColumn = 0;
constexpr int AnswerColumn = 1;
constexpr int StatusColumn = 2;
// A cell's text as written (a source text or data) and its arguments.
constexpr int SourceRole = Qt::UserRole;
constexpr int ArgumentsRole = Qt::UserRole + 1;
const char* const kHeaders[] = {QT_TRANSLATE_NOOP("StatisticsWindow", "Шаг тестирования"),
                                QT_TRANSLATE_NOOP("StatisticsWindow", "Ответ"),
                                QT_TRANSLATE_NOOP("StatisticsWindow", "Статус")};

// `text` with `arguments` filled in, translated first when `translate`.
QString filled(const QString& text, const QStringList& arguments, bool translate) {
    QString filled = translate ? StatisticsWindow::tr(qUtf8Printable(text)) : text;
    for (const QString& argument : arguments)
        filled = filled.arg(argument);
    return filled;
}

// The character code a key press delivers, or -1 for a key without a character (arrows,
// function keys, modifiers), which the grid does not report.
int keyCharCode(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty()) return static_cast<int>(text.toUcs4().value(0));
    switch (event.key()) { // some input paths leave the text of control keys empty
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return StatisticsWindow::EnterKey;
    case Qt::Key_Escape:
        return StatisticsWindow::EscKey;
    case Qt::Key_Backspace:
        return 8;
    default:
        return -1;
    }
}

} // namespace

StatisticsWindow::StatisticsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("statisticsWindow"));
    resize(696, 492);
    // A secondary window: closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    stepBox_ = new QGroupBox(this);
    stepBox_->setObjectName(QStringLiteral("stepListBox"));
    stepBox_->setGeometry(8, 8, 673, 433);

    stepGrid_ = new QTableWidget(1, 3, stepBox_);
    stepGrid_->setObjectName(QStringLiteral("stepGrid"));
    stepGrid_->setGeometry(8, 16, 657, 409);
    stepGrid_->verticalHeader()->hide(); // no fixed columns
    stepGrid_->verticalHeader()->setMinimumSectionSize(15);
    stepGrid_->verticalHeader()->setDefaultSectionSize(15);
    stepGrid_->horizontalHeader()->setDefaultSectionSize(164);
    stepGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stepGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    stepGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stepGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    stepGrid_->installEventFilter(this);

    // Keeping the record of a run: the list as a file.
    saveButton_ = new QPushButton(this);
    saveButton_->setObjectName(QStringLiteral("saveStepListButton"));
    saveButton_->setGeometry(8, 452, 160, 27);
    saveButton_->setFocusPolicy(Qt::NoFocus); // keys belong to the grid, where the test reads them
    connect(saveButton_, &QPushButton::clicked, this, &StatisticsWindow::saveStepList);

    build();
    retranslate(this, [this] { showTexts(); });
}

// The window's own texts, and every cell again in the language in force.
void StatisticsWindow::showTexts() {
    setWindowTitle(tr("Статистика"));
    saveButton_->setText(tr("Сохранить в файл..."));
    stepGrid_->setHorizontalHeaderLabels(
        {tr(kHeaders[NameColumn]), tr(kHeaders[AnswerColumn]), tr(kHeaders[StatusColumn])});
    for (int row = 0; row < stepGrid_->rowCount(); ++row)
        for (int column = 0; column < stepGrid_->columnCount(); ++column)
            if (QTableWidgetItem* item = stepGrid_->item(row, column))
                item->setText(filled(item->data(SourceRole).toString(),
                                     item->data(ArgumentsRole).toStringList(), true));
}

void StatisticsWindow::build() {
    stepGrid_->setColumnWidth(NameColumn, stepGrid_->width() - 160);
    stepGrid_->setColumnWidth(AnswerColumn, 100);
    stepGrid_->setColumnWidth(StatusColumn, 50);
    stepGrid_->setHorizontalHeaderLabels(
        {tr(kHeaders[NameColumn]), tr(kHeaders[AnswerColumn]), tr(kHeaders[StatusColumn])});
    currentRow_ = stepGrid_->rowCount();
    errorCount_ = 0;
}

void StatisticsWindow::setCell(int row, int column, const QString& text,
                               const QStringList& arguments) {
    QTableWidgetItem* item = stepGrid_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        stepGrid_->setItem(row, column, item);
    }
    item->setData(SourceRole, text);
    item->setData(ArgumentsRole, arguments);
    item->setText(filled(text, arguments, true));
}

void StatisticsWindow::writeStep(const QString& text, StepKind kind, int code,
                                 const QStringList& arguments) {
    const int lastRow = stepGrid_->rowCount() - 1;
    if (kind == KindSummary) {
        // Only a summary written before any other write finds the current row past the grid;
        // it goes into the last row instead of a row that does not exist.
        const int row = std::min(currentRow_, lastRow);
        setCell(row, NameColumn, text);
        setCell(row, AnswerColumn,
                QString::fromUtf8(QT_TRANSLATE_NOOP("StatisticsWindow", "Ошибок:")));
        setCell(row, StatusColumn, QString::number(errorCount_));
        errorCount_ = 0;
    } else {
        currentRow_ = lastRow;
        if (text == QLatin1String("ok")) {
            setCell(currentRow_, StatusColumn, QStringLiteral("Done"));
        } else if (text == QLatin1String("err") && code == -1) {
            setCell(currentRow_, StatusColumn, QStringLiteral("N / A"));
        } else if (text == QLatin1String("err")) {
            setCell(currentRow_, StatusColumn, QStringLiteral("Error"));
            ++errorCount_;
        } else if (kind == KindName || kind == KindStatus) {
            setCell(currentRow_, NameColumn, text, arguments);
        } else if (kind == KindAnswer) {
            setCell(currentRow_, AnswerColumn, text, arguments);
        }
        if (kind == KindStatus) stepGrid_->setRowCount(stepGrid_->rowCount() + 1);
    }

    // Select the last row so the grid scrolls to it, and paint now: the test may run for a
    // while before it lets the window process messages again.
    const int newLast = stepGrid_->rowCount() - 1;
    const int column = std::max(stepGrid_->currentColumn(), 0);
    stepGrid_->setCurrentCell(newLast, column);
    stepGrid_->scrollToItem(stepGrid_->item(newLast, column));
    stepGrid_->scrollToBottom();
    stepGrid_->viewport()->repaint();
}

QList<QStringList> StatisticsWindow::stepRows() const {
    QList<QStringList> rows;
    QStringList header;
    for (const char* text : kHeaders)
        header << QString::fromUtf8(text);
    rows << header;
    for (int row = 0; row < stepGrid_->rowCount(); ++row) {
        QStringList cells;
        bool empty = true;
        for (int column = 0; column < stepGrid_->columnCount(); ++column) {
            const QTableWidgetItem* item = stepGrid_->item(row, column);
            cells << (item ? filled(item->data(SourceRole).toString(),
                                    item->data(ArgumentsRole).toStringList(), false)
                           : QString());
            if (!cells.last().isEmpty()) empty = false;
        }
        if (!empty) rows << cells;
    }
    return rows;
}

void StatisticsWindow::saveStepList() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Сохранить список шагов"),
                                                      QStringLiteral("statistics.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (!::saveStepList(path, stepRows())) showMessage(tr("Не удалось записать файл ") + path);
}

void StatisticsWindow::reportKey(int key) {
    emit keyReported(key);
}

void StatisticsWindow::reportGridKey(int key) {
    reportKey(key);
}

void StatisticsWindow::closeDown() {
    reportKey(EscKey);
}

void StatisticsWindow::closeEvent(QCloseEvent* event) {
    closeDown();
    event->accept(); // hidden, not destroyed: the next test run shows it again
}

bool StatisticsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the grid handles the key, so Enter and Esc arrive as well.
    if (watched == stepGrid_ && event->type() == QEvent::KeyPress) {
        const int code = keyCharCode(*static_cast<QKeyEvent*>(event));
        if (code >= 0) reportGridKey(code);
    }
    return QWidget::eventFilter(watched, event);
}

void StatisticsWindow::expectKey() {
    if (isHidden()) show();
}
