// SPDX-License-Identifier: GPL-3.0-or-later
// The single-channel histogram beside the oscilloscope: how a batch's
// readings spread around their mean, in eleven bins of one count each, drawn
// as a small picture of bars.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

struct Histogram {
    static constexpr int kBins = 11; // mean - 5 .. mean + 5
    int mean = 0;                    // truncated toward zero
    std::array<int, kBins> bins{};   // bins[k]: readings equal to mean + k - 5
    int peak = 0;                    // the fullest bin; the lowest index on a tie
};

// The histogram of `count` (>= 1) readings. The mean takes every reading; the
// bins count the first count - 1 of them, readings farther than 5 from the
// mean not at all.
Histogram histogramOf(const int16_t* readings, int count);

// The picture: a bar per bin (green for the bin of value 0, red otherwise),
// the mean at the bottom left, the fullest bin's count plus one at the top.
class HistogramView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 289;
    static constexpr int kHeight = 49;

    explicit HistogramView(QWidget* parent = nullptr);

    void draw(const Histogram& histogram);
    const Histogram& histogram() const { return histogram_; }
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Histogram histogram_;
    QImage picture_;
};
