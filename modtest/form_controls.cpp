// SPDX-License-Identifier: GPL-3.0-or-later
#include "form_controls.h"

#include "retranslation.h"

#include <QMouseEvent>

TClickLabel::TClickLabel(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
}

// Only a left-button release inside the label counts, so dragging off before releasing cancels the
// click.
void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    // The base handler still runs after the signal.
    QLabel::mouseReleaseEvent(event);
}

TSuccessMark::TSuccessMark(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setIcon(QIcon(QStringLiteral(":/LAMP_GREEN")));
    // NoFocus keeps the mark out of the tab order.
    setFocusPolicy(Qt::NoFocus);
    // A picture only: assistive technology reads this name while it shows.
    Retranslate(this, [this] { setAccessibleName(tr("Успешно")); });
    // The mark starts hidden until a success shows it.
    hide();
}

void TSuccessMark::keepRoomWhenHidden() {
    QSizePolicy room = sizePolicy();
    // A layout keeps the mark's space while it is hidden, so neighbours do not shift when it
    // appears or disappears.
    room.setRetainSizeWhenHidden(true);
    setSizePolicy(room);
}

// The mark is owned by `parent`, as its Qt child.
QToolButton* NewSuccessMark(const QString& name, QWidget* parent) {
    auto* mark = new TSuccessMark(parent);
    mark->setObjectName(name);
    return mark;
}
