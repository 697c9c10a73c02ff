#include "Ustat.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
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
    setObjectName(QStringLiteral("FStat"));
    setWindowTitle(QStringLiteral("Статистика"));
    resize(696, 492);
    // A secondary window: closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("GroupBox1"));
    m_groupBox->setGeometry(8, 8, 673, 433);

    StringGrid1 = new QTableWidget(1, 3, m_groupBox);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 16, 657, 409);
    StringGrid1->verticalHeader()->hide(); // no fixed columns
    StringGrid1->verticalHeader()->setMinimumSectionSize(15);
    StringGrid1->verticalHeader()->setDefaultSectionSize(15);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(164);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->installEventFilter(this);

    FormCreate();
}

void TFStat::FormCreate() {
    StringGrid1->setColumnWidth(NameColumn, StringGrid1->width() - 160);
    StringGrid1->setColumnWidth(AnswerColumn, 100);
    StringGrid1->setColumnWidth(StatusColumn, 50);
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Шаг тестирования"), QStringLiteral("Ответ"), QStringLiteral("Статус")});
    m_currentRow = StringGrid1->rowCount();
    m_errorCount = 0;
}

void TFStat::SetCell(int row, int column, const QString& text) {
    if (QTableWidgetItem* item = StringGrid1->item(row, column)) {
        item->setText(text);
        return;
    }
    StringGrid1->setItem(row, column, new QTableWidgetItem(text));
}

void TFStat::WriteStep(const QString& text, int kind, int code) {
    const int lastRow = StringGrid1->rowCount() - 1;
    if (kind == KindSummary) {
        // Only a summary written before any other write finds the current row past the grid;
        // it goes into the last row instead of a row that does not exist.
        const int row = std::min(m_currentRow, lastRow);
        SetCell(row, NameColumn, text);
        SetCell(row, AnswerColumn, QStringLiteral("Ошибок:"));
        SetCell(row, StatusColumn, QString::number(m_errorCount));
        m_errorCount = 0;
    } else {
        m_currentRow = lastRow;
        if (text == QLatin1String("ok")) {
            SetCell(m_currentRow, StatusColumn, QStringLiteral("Done"));
        } else if (text == QLatin1String("err") && code == -1) {
            SetCell(m_currentRow, StatusColumn, QStringLiteral("N / A"));
        } else if (text == QLatin1String("err")) {
            SetCell(m_currentRow, StatusColumn, QStringLiteral("Error"));
            ++m_errorCount;
        } else if (kind == KindName || kind == KindStatus) {
            SetCell(m_currentRow, NameColumn, text);
        } else if (kind == KindAnswer) {
            SetCell(m_currentRow, AnswerColumn, text);
        }
        if (kind == KindStatus) StringGrid1->setRowCount(StringGrid1->rowCount() + 1);
    }

    // Select the last row so the grid scrolls to it, and paint now: the test may run for a
    // while before it lets the window process messages again.
    const int newLast = StringGrid1->rowCount() - 1;
    const int column = std::max(StringGrid1->currentColumn(), 0);
    StringGrid1->setCurrentCell(newLast, column);
    StringGrid1->scrollToItem(StringGrid1->item(newLast, column));
    StringGrid1->scrollToBottom();
    StringGrid1->viewport()->repaint();
}

void TFStat::ReportKey(int key) {
    m_lastKey = key;
    m_keyFlag = true;
    emit keyReported(key);
}

void TFStat::StringGrid1KeyPress(int key) {
    ReportKey(key);
}

void TFStat::FormClose() {
    ReportKey(EscKey);
}

void TFStat::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept(); // hidden, not destroyed: the next test run shows it again
}

bool TFStat::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the grid handles the key, so Enter and Esc arrive as well.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int code = KeyCharCode(*static_cast<QKeyEvent*>(event));
        if (code >= 0) StringGrid1KeyPress(code);
    }
    return QWidget::eventFilter(watched, event);
}

void TFStat::ClearKey() {
    m_lastKey = 0;
    m_keyFlag = false;
}

std::optional<int> TFStat::TakeKey() {
    if (!m_keyFlag) return std::nullopt;
    m_keyFlag = false;
    return m_lastKey;
}

int TFStat::WaitKey() {
    m_keyFlag = false;
    // The operator answers in this window; if it was closed before the wait began it would
    // otherwise wait for a key that nobody can press.
    if (isHidden()) show();

    // A nested event loop processes messages like a polling loop would, without occupying the
    // processor. It ends on a reported key, and also when the application exits (exiting ends
    // every running event loop, and a new one returns at once), so a wait never blocks the exit.
    QPointer<TFStat> self(this);
    QEventLoop loop;
    connect(this, &TFStat::keyReported, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (!self) return EscKey;
    if (!m_keyFlag) ReportKey(EscKey); // the application is quitting: answer as if closed
    return m_lastKey;
}
