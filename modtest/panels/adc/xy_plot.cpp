// SPDX-License-Identifier: GPL-3.0-or-later
#include "xy_plot.h"

#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <qcustomplot.h>

namespace {
// The same grey is set on the widget and on its axis rect, so the margins and the plotting area
// match.
const QColor kPlotBackground(0xC0, 0xC0, 0xC0); // silver
// The widget's own top layer, buffered apart from the traces.
const QString kOverlayLayer = QStringLiteral("overlay");

// Fits `axis` to lo..hi; a single value keeps the axis's span, centred on it.
void setFitted(QCPAxis* axis, double lo, double hi) {
    // A flat set of points gives lo equal to hi. With a current span of 10, a value of 3 fits to
    // -2..8. A zero span falls back to 1 on each side.
    if (lo < hi) {
        axis->setRange(lo, hi);
        return;
    }
    const double half = axis->range().size() > 0 ? axis->range().size() / 2 : 1.0;
    axis->setRange(lo - half, lo + half);
}

// Both axes start at 0..10 until the first fit. X shows 2 decimals and Y shows 4, in fixed
// notation.
void styleAxis(QCPAxis* axis, const QString& label, int decimals) {
    axis->setLabel(label);
    axis->setNumberFormat(QStringLiteral("f"));
    axis->setNumberPrecision(decimals);
    axis->grid()->setPen(QPen(Qt::black, 0, Qt::DotLine));
    axis->setRange(0, 10);
}
} // namespace

XYPlot::XYPlot(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    setMinimumSize(300, 150);

    plot_->setBackground(kPlotBackground);
    plot_->axisRect()->setBackground(kPlotBackground);
    // The new row 0 holds the title above the axis rect.
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, new QCPTextElement(plot_, QStringLiteral("XY Plot")));
    styleAxis(plot_->xAxis, QStringLiteral("X Axis"), 2);
    styleAxis(plot_->yAxis, QStringLiteral("Y Axis"), 4);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);

    // The value under the mouse, on a buffered layer of its own so that
    // showing it does not redraw the traces.
    plot_->layer(kOverlayLayer)->setMode(QCPLayer::lmBuffered);
    infoBox_ = new QCPItemText(plot_);
    infoBox_->setLayer(kOverlayLayer);
    // Ratio coordinates are fractions of the axis rect, so the readout stays at its top-left
    // corner while the ranges are panned or zoomed.
    infoBox_->position->setType(QCPItemPosition::ptAxisRectRatio);
    infoBox_->position->setCoords(0.01, 0.02);
    infoBox_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    infoBox_->setTextAlignment(Qt::AlignLeft);
    infoBox_->setColor(Qt::white);
    infoBox_->setVisible(false);
    // The filter exists for Leave only: once the pointer is outside the widget no mouseMove
    // arrives, so nothing else would hide the readout.
    plot_->installEventFilter(this);

    connect(plot_, &QCustomPlot::mouseWheel, this, [this] { userMovedRanges(); });
    connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
        // A move with the left button held is a pan. Plain moves only update the readout.
        if (event->buttons() & Qt::LeftButton) userMovedRanges();
        showPointUnderMouse(event->pos());
    });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { restoreAutoScale(); });
}

XYPlot::~XYPlot() = default;

QSize XYPlot::sizeHint() const {
    return {593, 193};
}

void XYPlot::plot(const double* values, int count, int index, const QColor& colour,
                  Style /*style: lines are all the oscilloscope draws*/) {
    // operator[] creates an empty Trace for a new index, and the null graph is what makes it a new
    // trace. Later calls ignore colour.
    Trace& trace = traces_[index];
    if (!trace.graph) {
        trace.graph = plot_->addGraph();
        trace.graph->setPen(QPen(colour));
        trace.graph->setLineStyle(QCPGraph::lsLine);
    }
    setPoints(trace, values, count);
    fitRanges();
    // A queued replot lets several plot() calls in one pass draw once.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The keys stay 0 .. count - 1: only the values are written, in place, so a
// batch of the same size as the last allocates nothing.
void XYPlot::setPoints(Trace& trace, const double* values, int count) {
    // The keys always run 0..size-1. removeAfter drops keys above count - 0.5, so count 3 keeps
    // keys 0, 1 and 2.
    QCPGraphDataContainer& data = *trace.graph->data();
    count = std::max(count, 0);
    if (data.size() > count) {
        if (count == 0)
            data.clear();
        else
            data.removeAfter(count - 0.5);
    }
    // Because keys are 0..size-1, the next key to add equals the current size.
    for (int key = data.size(); key < count; ++key)
        data.add(QCPGraphData(key, 0));
    // With count 0 these stay at plus and minus infinity; fitRanges skips such traces.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    auto point = data.begin();
    // The container is sorted by key, so walking from begin pairs key i with values[i].
    for (int i = 0; i < count; ++i, ++point) {
        point->value = values[i];
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    trace.count = count;
    trace.minValue = lo;
    trace.maxValue = hi;
}

// X spans 0 to the longest trace less one, and Y spans the lowest to the highest value over all
// traces. Traces of 100 and 50 points fit X to 0..99.
void XYPlot::fitRanges() {
    int points = 0;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const auto& [index, trace] : traces_) {
        if (trace.count == 0) continue;
        points = std::max(points, trace.count);
        lo = std::min(lo, trace.minValue);
        hi = std::max(hi, trace.maxValue);
    }
    // With no points anywhere, the ranges are left as they are.
    if (points == 0) return;
    if (xAutoScale_) setFitted(plot_->xAxis, 0, points - 1);
    if (yAutoScale_) setFitted(plot_->yAxis, lo, hi);
}

// Turning scaling off keeps the range as shown. Turning it on refits and redraws.
void XYPlot::yAutoScale(bool on) {
    yAutoScale_ = on;
    if (!on) return;
    fitRanges();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void XYPlot::yMax(double value) {
    plot_->yAxis->setRangeUpper(value);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void XYPlot::yMin(double value) {
    plot_->yAxis->setRangeLower(value);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Zooming or panning by hand: the next batch must not undo it.
void XYPlot::userMovedRanges() {
    xAutoScale_ = false;
    yAutoScale_ = false;
}

// Both axes return to automatic scaling and are refitted at once, not at the next plot().
void XYPlot::restoreAutoScale() {
    xAutoScale_ = true;
    yAutoScale_ = true;
    fitRanges();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The text is only rewritten inside the axis rect. Replotting just the buffered overlay layer
// leaves the traces undrawn.
void XYPlot::showPointUnderMouse(const QPoint& at) {
    const bool inside = plot_->axisRect()->rect().contains(at);
    if (inside) {
        const double x = plot_->xAxis->pixelToCoord(at.x());
        const double y = plot_->yAxis->pixelToCoord(at.y());
        infoBox_->setText(tr("Время = %1 млс\nАмпл. = %2 кГц")
                              .arg(QString::number(x, 'f', 2), QString::number(y, 'f', 3)));
    }
    // A move over the margins with the readout already hidden redraws nothing.
    if (!inside && !infoBox_->visible()) return;
    infoBox_->setVisible(inside);
    plot_->layer(kOverlayLayer)->replot();
}

bool XYPlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::Leave && infoBox_->visible()) {
        infoBox_->setVisible(false);
        plot_->layer(kOverlayLayer)->replot();
    }
    // The event always goes on to the base class, so the plot still handles Leave itself.
    return QWidget::eventFilter(watched, event);
}

bool XYPlot::hasTrace(int index) const {
    return traces_.count(index) != 0;
}

// Values come in key order. An unknown index gives an empty vector.
QVector<double> XYPlot::traceValues(int index) const {
    QVector<double> values;
    const auto found = traces_.find(index);
    if (found == traces_.end()) return values;
    const QCPGraphDataContainer& data = *found->second.graph->data();
    values.reserve(data.size());
    for (auto point = data.constBegin(); point != data.constEnd(); ++point)
        values.append(point->value);
    return values;
}

QColor XYPlot::traceColour(int index) const {
    const auto found = traces_.find(index);
    // An unknown index gives an invalid QColor.
    return found == traces_.end() ? QColor() : found->second.graph->pen().color();
}

// These report the range as shown, whether it was fitted, set by yMax or yMin, or moved by the
// mouse.
double XYPlot::yMaximum() const {
    return plot_->yAxis->range().upper;
}
double XYPlot::yMinimum() const {
    return plot_->yAxis->range().lower;
}
double XYPlot::xMaximum() const {
    return plot_->xAxis->range().upper;
}
double XYPlot::xMinimum() const {
    return plot_->xAxis->range().lower;
}

QWidget* XYPlot::surface() const {
    return plot_;
}

// rpImmediateRefresh repaints before returning, where the other calls queue the repaint.
void XYPlot::redrawNow() {
    plot_->replot(QCustomPlot::rpImmediateRefresh);
}
