// SPDX-License-Identifier: GPL-3.0-or-later
// "Клавиатура": the on-screen copy of a module's keypad, 30 picture keys of
// which the layout shows 20 or 30 in rows of 5 or 6. A key that arrives is
// drawn down with a red caption; keys never seen stay grey.
#pragma once

#include "keypad_layouts.h"

#include <QGroupBox>
#include <array>

class QToolButton;

class KeypadView : public QGroupBox {
    Q_OBJECT
public:
    explicit KeypadView(QWidget* parent);

    // Hides every key, then shows the layout's keys at their places, up,
    // with grey captions and their names as hints.
    void layOut(const KeypadLayout& layout);
    // Draws the key at `position` down and its caption red.
    void press(int position);
    // Every visible key up; red captions stay red.
    void releaseAll();
    // The poll ended: hints off, every key up and no longer able to stay down.
    void finish();

    QToolButton* key(int position) const { return keys_[static_cast<std::size_t>(position)]; }

    static const QColor& seenColour();
    static const QColor& unseenColour();

private:
    void nameKey(int position);
    std::array<QToolButton*, KeypadLayout::kPositions> keys_{};
};
