// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/updown.h"

#include "retranslation.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

UpDown::UpDown(const QString& name, int min, int max, int position, QWidget* parent)
    : UpDown(parent) {
    setObjectName(name);
    // The range is set before the position; otherwise the position would be clamped into the
    // constructor's 0..0.
    setRange(min, max);
    setPosition(position);
}

UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [arrow, delta] : {std::pair{Qt::UpArrow, +1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setFixedSize(17, 11);
        // Holding an arrow repeats clicked, and so repeats the step.
        button->setAutoRepeat(true);
        // Arrows show no text: assistive technology reads these names.
        retranslate(button, [button, arrow = arrow] {
            button->setAccessibleName(arrow == Qt::UpArrow ? tr("Увеличить") : tr("Уменьшить"));
        });
        connect(button, &QToolButton::clicked, this, [this, delta = delta] { step(delta); });
        layout->addWidget(button);
    }
    // Two 17x11 buttons stacked without spacing fill 17x22 exactly.
    setFixedSize(17, 22);
}

void UpDown::setRange(int min, int max) {
    min_ = min;
    max_ = max;
    // A narrowed range pulls the current position in, e.g. 200 becomes 100 when the range becomes
    // 0..100.
    position_ = std::clamp(position_, min_, max_);
}

void UpDown::setPosition(int position) {
    position_ = std::clamp(position, min_, max_);
}

void UpDown::step(int delta) {
    // Emitted before the change, so handlers can still read the old position.
    emit aboutToStep();
    position_ = std::clamp(position_ + delta, min_, max_);
    // Emitted even when held at an end: at 255, a step up leaves 255 and still signals.
    emit stepped();
}
