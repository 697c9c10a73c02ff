// SPDX-License-Identifier: GPL-3.0-or-later
#include "statistics_window.h"

#include "message_box.h"
#include "retranslation.h"
#include "step_list_file.h"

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
const char* const kHeaders[] = {QT_TRANSLATE_NOOP("TFStat", "Шаг тестирования"),
                                QT_TRANSLATE_NOOP("TFStat", "Ответ"),
                                QT_TRANSLATE_NOOP("TFStat", "Статус")};

// `text` with `arguments` filled in, translated first when `translate`.
QString Filled(const QString& text, const QStringList& arguments, bool translate) {
    QString filled = translate ? TFStat::tr(qUtf8Printable(text)) : text;
    for (const QString& argument : arguments)
        filled = filled.arg(argument);
    return filled;
}

// The character code a key press delivers, or -1 for a key without a character (arrows,
// function keys, modifiers), which the grid does not report.
int KeyCharCode(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty()) return static_cast<int>(text.toUcs4().value(0));
    switch (event.key()) { // some input paths leave the text of control keys empty
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TFStat::EnterKey;
    case Qt::Key_Escape:
        return TFStat::EscKey;
    case Qt::Key_Backspace:
        return 8;
    default:
        return -1;
    }
}

} // namespace

TFStat::TFStat(QWidget* parent) : QWidget(parent, Qt::Window) {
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
    connect(saveButton_, &QPushButton::clicked, this, &TFStat::saveStepList);

    build();
    Retranslate(this, [this] { showTexts(); });
}

// The window's own texts, and every cell again in the language in force.
void TFStat::showTexts() {
    setWindowTitle(tr("Статистика"));
    saveButton_->setText(tr("Сохранить в файл..."));
    stepGrid_->setHorizontalHeaderLabels(
        {tr(kHeaders[NameColumn]), tr(kHeaders[AnswerColumn]), tr(kHeaders[StatusColumn])});
    for (int row = 0; row < stepGrid_->rowCount(); ++row)
        for (int column = 0; column < stepGrid_->columnCount(); ++column)
            if (QTableWidgetItem* item = stepGrid_->item(row, column))
                item->setText(Filled(item->data(SourceRole).toString(),
                                     item->data(ArgumentsRole).toStringList(), true));
}

void TFStat::build() {
    stepGrid_->setColumnWidth(NameColumn, stepGrid_->width() - 160);
    stepGrid_->setColumnWidth(AnswerColumn, 100);
    stepGrid_->setColumnWidth(StatusColumn, 50);
    stepGrid_->setHorizontalHeaderLabels(
        {tr(kHeaders[NameColumn]), tr(kHeaders[AnswerColumn]), tr(kHeaders[StatusColumn])});
    m_currentRow = stepGrid_->rowCount();
    m_errorCount = 0;
}

void TFStat::setCell(int row, int column, const QString& text, const QStringList& arguments) {
    QTableWidgetItem* item = stepGrid_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        stepGrid_->setItem(row, column, item);
    }
    item->setData(SourceRole, text);
    item->setData(ArgumentsRole, arguments);
    item->setText(Filled(text, arguments, true));
}

void TFStat::writeStep(const QString& text, int kind, int code, const QStringList& arguments) {
    const int lastRow = stepGrid_->rowCount() - 1;
    if (kind == KindSummary) {
        // Only a summary written before any other write finds the current row past the grid;
        // it goes into the last row instead of a row that does not exist.
        const int row = std::min(m_currentRow, lastRow);
        setCell(row, NameColumn, text);
        setCell(row, AnswerColumn, QString::fromUtf8(QT_TRANSLATE_NOOP("TFStat", "Ошибок:")));
        setCell(row, StatusColumn, QString::number(m_errorCount));
        m_errorCount = 0;
    } else {
        m_currentRow = lastRow;
        if (text == QLatin1String("ok")) {
            setCell(m_currentRow, StatusColumn, QStringLiteral("Done"));
        } else if (text == QLatin1String("err") && code == -1) {
            setCell(m_currentRow, StatusColumn, QStringLiteral("N / A"));
        } else if (text == QLatin1String("err")) {
            setCell(m_currentRow, StatusColumn, QStringLiteral("Error"));
            ++m_errorCount;
        } else if (kind == KindName || kind == KindStatus) {
            setCell(m_currentRow, NameColumn, text, arguments);
        } else if (kind == KindAnswer) {
            setCell(m_currentRow, AnswerColumn, text, arguments);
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

QList<QStringList> TFStat::stepRows() const {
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
            cells << (item ? Filled(item->data(SourceRole).toString(),
                                    item->data(ArgumentsRole).toStringList(), false)
                           : QString());
            if (!cells.last().isEmpty()) empty = false;
        }
        if (!empty) rows << cells;
    }
    return rows;
}

void TFStat::saveStepList() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Сохранить список шагов"),
                                                      QStringLiteral("statistics.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (!SaveStepList(path, stepRows())) ShowMessage(tr("Не удалось записать файл ") + path);
}

void TFStat::reportKey(int key) {
    m_lastKey = key;
    m_keyFlag = true;
    emit keyReported(key);
}

void TFStat::reportGridKey(int key) {
    reportKey(key);
}

void TFStat::closeDown() {
    reportKey(EscKey);
}

void TFStat::closeEvent(QCloseEvent* event) {
    closeDown();
    event->accept(); // hidden, not destroyed: the next test run shows it again
}

bool TFStat::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the grid handles the key, so Enter and Esc arrive as well.
    if (watched == stepGrid_ && event->type() == QEvent::KeyPress) {
        const int code = KeyCharCode(*static_cast<QKeyEvent*>(event));
        if (code >= 0) reportGridKey(code);
    }
    return QWidget::eventFilter(watched, event);
}

void TFStat::clearKey() {
    m_lastKey = 0;
    m_keyFlag = false;
}

std::optional<int> TFStat::takeKey() {
    if (!m_keyFlag) return std::nullopt;
    m_keyFlag = false;
    return m_lastKey;
}

void TFStat::expectKey() {
    clearKey();
    if (isHidden()) show();
}
