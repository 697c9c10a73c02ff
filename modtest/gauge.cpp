// SPDX-License-Identifier: GPL-3.0-or-later
#include "gauge.h"

#include <algorithm>

TGauge::TGauge(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setColour(Qt::blue);
    // maxValue_ starts at 100, so a new gauge runs 0..100.
    setRange(0, maxValue_);
    setValue(0);
}

TGauge::TGauge(const QString& name, const QColor& colour, QWidget* parent) : TGauge(parent) {
    setObjectName(name);
    setColour(colour);
}

void TGauge::setMaxValue(int maxValue) {
    maxValue_ = maxValue;
    // With a maximum of 0 the range becomes 0..1 and value 0 shows an empty bar, while maxValue_
    // still reports 0.
    setRange(0, std::max(1, maxValue)); // a range of 0..0 would show a busy bar
}

void TGauge::setColour(const QColor& colour) {
    colour_ = colour;
    // The bar's filled chunk takes the colour through a style sheet.
    setStyleSheet(
        QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(colour.name()));
}
