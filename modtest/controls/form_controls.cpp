// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/form_controls.h"

#include "retranslation.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only when the left button is released inside the label, so dragging off the
    // label before letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    // The base handler still runs after the signal is emitted.
    QLabel::mouseReleaseEvent(event);
}

SuccessMark::SuccessMark(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setIcon(QIcon(QStringLiteral(":/LAMP_GREEN")));
    // With NoFocus, clicking the mark never takes keyboard focus from the panel's fields.
    setFocusPolicy(Qt::NoFocus);
    // A picture only: assistive technology reads this name while it shows.
    retranslate(this, [this] { setAccessibleName(tr("Успешно")); });
    // The mark starts hidden, because it shows only while the last result was a success.
    hide();
}

void SuccessMark::keepRoomWhenHidden() {
    QSizePolicy room = sizePolicy();
    // The policy is copied, changed and set back, since the retain flag lives inside QSizePolicy.
    room.setRetainSizeWhenHidden(true);
    setSizePolicy(room);
}

QToolButton* newSuccessMark(const QString& name, QWidget* parent) {
    // Built through the SuccessMark constructor, so the mark starts hidden with its icon, even
    // though it is returned as a plain QToolButton.
    auto* mark = new SuccessMark(parent);
    mark->setObjectName(name);
    return mark;
}
