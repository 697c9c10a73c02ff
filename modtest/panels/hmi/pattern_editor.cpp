// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_editor.h"

#include "retranslation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PatternEditor::PatternEditor(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The fixed size is the hint: with 10-pixel cells and 1-pixel lines, 5 columns give 5*11+1 =
    // 56 pixels wide and 8 rows give 8*11+1 = 89 tall.
    setFixedSize(sizeHint());
    // The hint names the selected dot once one was selected; before, it is the form's.
    retranslate(this, [this] {
        if (positionShown_)
            setToolTip(tr("Поз: %1 %2").arg(selectedColumn_ + 1).arg(selectedRow_ + 1));
    });
}

void PatternEditor::setCellPictures(const QPixmap& lit, const QPixmap& dark) {
    litPicture_ = lit;
    darkPicture_ = dark;
}

QSize PatternEditor::sizeHint() const {
    // One pixel of grid line between cells and around them.
    return {kColumns * (kCellSize + 1) + 1, kRows * (kCellSize + 1) + 1};
}

QRect PatternEditor::cellRect(int column, int row) const {
    // Cell n starts after n cells and n+1 lines; column 2 covers x = 23..32, and x = 33 is the
    // grid line.
    return {1 + column * (kCellSize + 1), 1 + row * (kCellSize + 1), kCellSize, kCellSize};
}

bool PatternEditor::cellAt(const QPoint& point, int* column, int* row) const {
    // Integer division puts a grid line in the cell before it: x = 11 gives (11-1)/11 = 0, column
    // 0.
    const int c = (point.x() - 1) / (kCellSize + 1);
    const int r = (point.y() - 1) / (kCellSize + 1);
    // The x < 1 test is needed after the division, because truncation toward zero turns x = 0 into
    // (0-1)/11 = 0, which looks like column 0.
    if (point.x() < 1 || point.y() < 1 || c >= kColumns || r >= kRows) return false;
    *column = c;
    *row = r;
    return true;
}

void PatternEditor::select(int column, int row) {
    selectedColumn_ = column;
    selectedRow_ = row;
    positionShown_ = true;
    setToolTip(tr("Поз: %1 %2").arg(column + 1).arg(row + 1));
    update();
}

// Any value but 1 counts as dark, so a toggle always gives 0 or 1.
void PatternEditor::toggleSelectedDot() {
    // Row-major index: column 2, row 3 is byte 3*5+2 = 17.
    uint8_t& dot = pattern_[static_cast<std::size_t>(selectedRow_ * kColumns + selectedColumn_)];
    dot = dot == 1 ? 0 : 1;
}

void PatternEditor::drawPattern() {
    // The pattern is copied into shownLit_, so later toggles change pattern_ but not the picture
    // until the next single click.
    for (std::size_t i = 0; i < pattern_.size(); ++i)
        shownLit_[i] = pattern_[i] == 1;
    drawn_ = true;
    update();
}

void PatternEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell = cellRect(column, row);
            // Before the first draw only the base colour and the selection show, the selection
            // opaque; after it, the selection is a translucent overlay on the cell picture.
            if (drawn_) {
                const bool lit = shownLit_[static_cast<std::size_t>(row * kColumns + column)];
                painter.drawPixmap(cell, lit ? litPicture_ : darkPicture_);
            }
            if (column == selectedColumn_ && row == selectedRow_)
                painter.fillRect(cell, QColor(0, 0, 128, drawn_ ? 80 : 255));
        }
    }
}

void PatternEditor::mousePressEvent(QMouseEvent* event) {
    int column = 0;
    int row = 0;
    // A press of any other button clears the pending click, so its release draws nothing. A left
    // press outside the grid still counts, and its release draws.
    clickPending_ = event->button() == Qt::LeftButton;
    if (clickPending_ && cellAt(event->position().toPoint(), &column, &row)) select(column, row);
    // Focus is taken on every press so the arrow keys reach keyPressEvent afterwards.
    setFocus(Qt::MouseFocusReason);
}

void PatternEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && clickPending_) drawPattern();
    clickPending_ = false;
}

// The second press of a double-click toggles the dot under it; its release
// draws nothing.
void PatternEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    // Clearing the flag keeps the release after the double-click from drawing.
    clickPending_ = false;
    if (event->button() != Qt::LeftButton) return;
    int column = 0;
    int row = 0;
    // Outside the grid nothing is selected, and the dot selected before is toggled.
    if (cellAt(event->position().toPoint(), &column, &row)) select(column, row);
    toggleSelectedDot();
}

void PatternEditor::keyPressEvent(QKeyEvent* event) {
    int column = selectedColumn_;
    int row = selectedRow_;
    switch (event->key()) {
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    default:
        // Other keys go to QWidget, so they can still reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // A move past an edge is ignored; the selection does not wrap.
    if (column >= 0 && column < kColumns && row >= 0 && row < kRows) select(column, row);
}
