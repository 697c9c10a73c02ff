// SPDX-License-Identifier: GPL-3.0-or-later
// An up-down control: two arrow buttons stepping a bounded position. It owns no
// edit; the handlers show the position where the panel wants it (hexadecimal
// addresses, port names, rates).
#pragma once

#include <QWidget>

class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
public:
    // Range 0..0 until setRange(): how a form creates it.
    explicit UpDown(QWidget* parent = nullptr);
    UpDown(const QString& name, int min, int max, int position, QWidget* parent);

    // The bounds of the position; the position is clamped into them.
    void setRange(int min, int max);

    int position() const { return position_; }
    // Moves the position (clamped to the range) without any event: the
    // program setting it, not the user.
    void setPosition(int position);
    int minimum() const { return min_; }
    int maximum() const { return max_; }

    // A click on an arrow, as the user makes it: aboutToStep, the step (held at
    // the range's ends), stepped.
    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

signals:
    void aboutToStep();
    void stepped();

private:
    void step(int delta);
    int min_ = 0;
    int max_ = 0;
    int position_ = 0;
};
