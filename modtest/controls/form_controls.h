// SPDX-License-Identifier: GPL-3.0-or-later
// Small controls the panels share: the clickable label, the success mark,
// named widgets.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cstdint>

// A label that reports clicks (the search box's start/stop text).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& name, const QString& caption, QWidget* parent);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The success mark: a hidden flat button with the green lamp, shown beside an
// operation's button while its last result was 0.
class SuccessMark : public QToolButton {
    Q_OBJECT
public:
    explicit SuccessMark(QWidget* parent = nullptr);
    // Keeps its room in the layout while hidden, so its neighbours stay still.
    void keepRoomWhenHidden();
};

QToolButton* newSuccessMark(const QString& name, QWidget* parent);

// Creates a widget of type W with its objectName set.
template <class W, class... Args> W* named(const QString& name, Args&&... args) {
    auto* widget = new W(std::forward<Args>(args)...);
    widget->setObjectName(name);
    return widget;
}
