// SPDX-License-Identifier: GPL-3.0-or-later
// A number the user types or steps with arrows (a column, a slot, a cursor
// position): an edit with an up-down beside it. The arrows show their
// position in the edit; a number typed into the edit moves the arrows.
// Reading the value converts the edit's text strictly: a text that is not a
// whole number shows the conversion error box and yields nothing.
#pragma once

#include <QWidget>
#include <optional>

class QLineEdit;
class UpDown;

class NumberField : public QWidget {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);

    // Sets the arrows' range and first position, shown in the edit; called
    // once, when the form is set up.
    void setRange(int min, int max, int position);
    // The edit's number, held within the range (the field then shows the
    // value used); nothing after the conversion error box.
    std::optional<int> value();

    QLineEdit* edit() const { return edit_; }
    UpDown* arrows() const { return arrows_; }

protected:
    // The field's hint belongs to its edit, where assistive technology and
    // the mouse find it.
    bool event(QEvent* event) override;

private:
    void takeArrowPosition();
    void followTypedNumber(const QString& text);

    QLineEdit* edit_;
    UpDown* arrows_ = nullptr;
};
