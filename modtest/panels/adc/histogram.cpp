// SPDX-License-Identifier: GPL-3.0-or-later
#include "histogram.h"

#include <QPainter>
#include <algorithm>

Histogram histogramOf(const int16_t* readings, int count) {
    Histogram h;
    // Zero or negative counts give mean 0, empty bins and peak 0.
    if (count <= 0) return h;
    // Summed in long long so that many 16-bit readings cannot overflow an int.
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += readings[i];
    // Integer division truncates: readings 1 and 2 give mean 1, readings -1 and -2 give -1.
    h.mean = static_cast<int>(sum / count);
    for (int i = 0; i < count - 1; ++i) {
        // A reading equal to the mean lands in bin 5; mean 100 puts 97 in bin 2, while 94 and 106
        // fall outside.
        const int k = readings[i] - h.mean + 5;
        if (k >= 0 && k < Histogram::kBins) ++h.bins[static_cast<std::size_t>(k)];
    }
    for (int k = 1; k < Histogram::kBins; ++k)
        if (h.bins[static_cast<std::size_t>(k)] > h.bins[static_cast<std::size_t>(h.peak)])
            h.peak = k;
    return h;
}

HistogramView::HistogramView(QWidget* parent)
    : QWidget(parent), picture_(kWidth, kHeight, QImage::Format_ARGB32) {
    setFixedSize(kWidth, kHeight);
    picture_.fill(Qt::transparent);
}

void HistogramView::draw(const Histogram& histogram) {
    histogram_ = histogram;
    // 289 / 11 - 1 gives 25, and bottom is 47.
    constexpr int w = kWidth / Histogram::kBins - 1; // bar pitch
    constexpr int bottom = kHeight - 2;
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setBrush(Qt::white);
    for (int k = 0; k < Histogram::kBins; ++k) {
        // Green marks the bin holding the value 0, which exists only when the mean is within 5 of
        // zero.
        painter.setPen(histogram.mean + k - 5 == 0 ? QColor(0, 128, 0) : QColor(255, 0, 0));
        // The bar spans the interval between the two x values, whichever is
        // smaller; the right and bottom edges are outside, as on a canvas.
        const int x1 = k * w + 40;
        // x1 - x2 is always 15: bar 0 spans 25..40, bar 1 spans 50..65.
        const int x2 = (k + 1) * w;
        // Bar height is the count divided by 10, so bins under 10 readings give top == bottom and
        // are skipped; 25 readings give top 45.
        const int top = bottom - histogram.bins[static_cast<std::size_t>(k)] / 10;
        const int left = std::min(x1, x2);
        const int right = std::max(x1, x2);
        if (right - left < 1 || bottom - top < 1) continue; // an empty rectangle draws nothing
        // With a one-pixel pen drawRect covers width plus one pixel, so subtracting one keeps the
        // outline within [left, right) and [top, bottom).
        painter.drawRect(left, top, right - left - 1, bottom - top - 1);
    }
    painter.setPen(Qt::black);
    const QRect whole(0, 0, kWidth, kHeight);
    // The mean goes into the bottom 11-pixel strip, and the fullest bin's count plus one goes at
    // the top left.
    painter.drawText(whole.adjusted(1, kHeight - 11, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(histogram.mean));
    painter.drawText(whole.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::number(histogram.bins[static_cast<std::size_t>(histogram.peak)] + 1));
    painter.end();
    // update() only schedules a repaint; paintEvent() copies the finished picture.
    update();
}

void HistogramView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}
