#include "form_controls.h"

#include <QMouseEvent>

TClickLabel::TClickLabel(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

QToolButton* NewSuccessMark(const QString& name, QWidget* parent) {
    auto* mark = new QToolButton(parent);
    mark->setObjectName(name);
    mark->setAutoRaise(true);
    mark->setIcon(QIcon(QStringLiteral(":/LAMP_GREEN")));
    mark->setFocusPolicy(Qt::NoFocus);
    // A picture only: assistive technology reads this name while it shows.
    mark->setAccessibleName(QStringLiteral("Успешно"));
    mark->hide();
    return mark;
}
