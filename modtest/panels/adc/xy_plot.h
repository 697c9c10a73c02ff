// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope's line plot: numbered traces over the cycle index, with
// automatic scaling. It offers what the oscilloscope asks of a plot and
// nothing more, so the widget drawing it (QCustomPlot) can be exchanged:
//
//  - plot() stores a trace under an index, X being 0 .. count - 1. A new
//    index creates the trace in the colour given; an existing trace only gets
//    its points replaced and keeps the colour it was created with. Traces are
//    never removed.
//  - With automatic scaling on (as it starts) every plot() fits the ranges to
//    the points of all traces; yAutoScale(true) turns it on and fits at once.
//  - YMax / YMin set one end of the Y range; automatic scaling stays on, so
//    the next plot() fits the range again.
//
// The plot redraws after every change, once per pass of the event loop.
// The mouse zooms (wheel) and pans (drag); either suspends automatic scaling
// until a double-click restores it.
#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>
#include <map>

class QCustomPlot;
class QCPGraph;
class QCPItemText;

class XYPlot : public QWidget {
    Q_OBJECT
public:
    // How a trace joins its points; the oscilloscope draws straight lines.
    enum class Style { Lines = 0 };

    explicit XYPlot(QWidget* parent = nullptr);
    ~XYPlot() override;
    QSize sizeHint() const override;

    void plot(const double* values, int count, int index, const QColor& colour,
              Style style = Style::Lines);
    void yAutoScale(bool on);
    void yMax(double value);
    void yMin(double value);

    // ---- What the plot holds (the CSV save, tests).
    bool hasTrace(int index) const;
    int traceCount() const { return static_cast<int>(traces_.size()); }
    QVector<double> traceValues(int index) const;
    QColor traceColour(int index) const;
    bool yAutoScaled() const { return yAutoScale_; }
    bool xAutoScaled() const { return xAutoScale_; }
    double yMaximum() const;
    double yMinimum() const;
    double xMaximum() const;
    double xMinimum() const;

    // The widget that takes mouse input (tests send it wheel and clicks).
    QWidget* surface() const;
    // Draws the whole plot now, not at the next pass of the event loop.
    void redrawNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Trace {
        QCPGraph* graph = nullptr;
        int count = 0;
        double minValue = 0;
        double maxValue = 0;
    };
    void setPoints(Trace& trace, const double* values, int count);
    void fitRanges();
    void userMovedRanges();
    void restoreAutoScale();
    void showPointUnderMouse(const QPoint& at);

    QCustomPlot* plot_;
    QCPItemText* infoBox_;
    std::map<int, Trace> traces_;
    bool xAutoScale_ = true;
    bool yAutoScale_ = true;
};
