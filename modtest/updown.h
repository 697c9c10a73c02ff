// An up-down control: two arrow buttons stepping a bounded position. It owns no
// edit; the handlers show the position where the panel wants it (hexadecimal
// addresses, port names, rates).
#pragma once

#include <QWidget>

class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(const QString& name, int min, int max, int position, QWidget* parent);

    int Position() const { return position_; }
    // Moves the position (clamped to the range) without any event: the
    // program setting it, not the user.
    void SetPosition(int position);
    int Min() const { return min_; }
    int Max() const { return max_; }

    // A click on an arrow, as the user makes it: Changing, the step (held at
    // the range's ends), Click.
    void ClickUp() { Step(+1); }
    void ClickDown() { Step(-1); }

signals:
    void Changing();
    void Click();

private:
    void Step(int delta);
    int min_;
    int max_;
    int position_;
};
