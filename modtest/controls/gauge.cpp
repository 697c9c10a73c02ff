// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/gauge.h"

#include <algorithm>

Gauge::Gauge(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setColour(Qt::blue);
    // At this point maxValue_ still holds its default of 100, so the range is 0..100.
    setRange(0, maxValue_);
    setValue(0);
}

// This delegates to the parent-only constructor, so the blue setup runs first and the given colour
// then replaces it.
Gauge::Gauge(const QString& name, const QColor& colour, QWidget* parent) : Gauge(parent) {
    setObjectName(name);
    setColour(colour);
}

void Gauge::setMaxValue(int maxValue) {
    maxValue_ = maxValue;
    // maxValue() still returns 0 when 0 is set, while the bar's range becomes 0..1, so the bar
    // shows empty.
    setRange(0, std::max(1, maxValue)); // a range of 0..0 would show a busy bar
}

void Gauge::setColour(const QColor& colour) {
    colour_ = colour;
    // QColor::name() gives the #rrggbb form; for example, blue becomes #0000ff.
    setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(colour.name()));
}
