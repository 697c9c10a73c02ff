// A progress gauge with a plain maximum: 0 shows an empty bar (not a busy one).
#pragma once

#include <QColor>
#include <QProgressBar>

class TGauge : public QProgressBar {
    Q_OBJECT
public:
    TGauge(const QString& name, const QColor& colour, QWidget* parent);

    int Progress() const { return value(); }
    int MaxValue() const { return maxValue_; }
    void SetProgress(int progress) { setValue(progress); }
    void AddProgress(int step) { setValue(value() + step); }
    void SetMaxValue(int maxValue);
    const QColor& Colour() const { return colour_; }
    void SetColour(const QColor& colour);

private:
    int maxValue_ = 100;
    QColor colour_;
};
