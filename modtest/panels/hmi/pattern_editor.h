// SPDX-License-Identifier: GPL-3.0-or-later
// The 5 x 8 dot editor of a user character. The pattern holds one byte per
// dot, row after row (byte = row * 5 + column), 1 lit and 0 dark.
//
// A mouse press or an arrow key selects a cell (its position becomes the
// hint, "Поз: 3 8"); a double-click toggles the dot of the selected cell; a
// single click draws every cell from the pattern with the program's cell
// pictures. So a toggled dot shows at the next single click.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>

class PatternEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 8;
    static constexpr int kDots = kColumns * kRows;
    static constexpr int kCellSize = 10;
    using Pattern = std::array<uint8_t, kDots>;

    explicit PatternEditor(QWidget* parent = nullptr);

    // The pictures of a lit and a dark cell.
    void setCellPictures(const QPixmap& lit, const QPixmap& dark);

    const Pattern& pattern() const { return pattern_; }
    int selectedColumn() const { return selectedColumn_; }
    int selectedRow() const { return selectedRow_; }
    // The cell under the point, or false when the point is outside the grid.
    bool cellAt(const QPoint& point, int* column, int* row) const;
    QRect cellRect(int column, int row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void select(int column, int row);
    void toggleSelectedDot();
    void drawPattern();

    Pattern pattern_{};
    // The picture each cell shows: what the last single click drew.
    std::array<bool, kDots> shownLit_{};
    bool drawn_ = false;
    int selectedColumn_ = 0;
    int selectedRow_ = 0;
    bool positionShown_ = false; // the hint names the selected dot
    // A press that is the first half of a click (not of a double-click).
    bool clickPending_ = false;
    QPixmap litPicture_;
    QPixmap darkPicture_;
};
