// SPDX-License-Identifier: GPL-3.0-or-later
// A progress gauge with a plain maximum: 0 shows an empty bar (not a busy one).
#pragma once

#include <QColor>
#include <QProgressBar>

class Gauge : public QProgressBar {
    Q_OBJECT
public:
    // Blue, the program's usual gauge, until setColour(): how a form creates it.
    explicit Gauge(QWidget* parent = nullptr);
    Gauge(const QString& name, const QColor& colour, QWidget* parent);

    int progress() const { return value(); }
    int maxValue() const { return maxValue_; }
    void setProgress(int progress) { setValue(progress); }
    void addProgress(int step) { setValue(value() + step); }
    void setMaxValue(int maxValue);
    const QColor& colour() const { return colour_; }
    void setColour(const QColor& colour);

private:
    int maxValue_ = 100;
    QColor colour_;
};
