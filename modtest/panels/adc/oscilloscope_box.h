// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope of the "QLEX-ADC" page ("Осциллоскоп"): reads a range of
// the module's analog channels over and over and draws one trace per channel
// of the range, with the acquisition rate and, for a single channel, the
// histogram of its readings.
//
// A run is a line run (line_run.h): one read per tick, one tick after the
// other, so Stop, leaving the page, the line closing or the window closing
// end it within one read. Each batch is read into the fixed sample table and
// drawn once whole. A batch cut short by the end of the run is drawn with the
// cycles it holds; a failed read is reported and ends the run undrawn.
#pragma once

#include "panels/module_call.h"
#include "sample_table.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGroupBox>
#include <array>
#include <memory>
#include <vector>

namespace Ui {
class OscilloscopeBox;
}
class LineRun;
struct PageContext;
class XYPlot;

class OscilloscopeBox : public QGroupBox {
    Q_OBJECT
public:
    OscilloscopeBox(const PageContext& context, const ModuleTarget& module, QWidget* parent);
    ~OscilloscopeBox() override;

    bool isRunning() const;
    // Ends a run; nothing when none runs.
    void stop();

    // Writes the newest batch (channel columns, cycle rows) to `path`; false
    // when there is none or the file cannot be written.
    bool saveBatch(const QString& path) const;

    XYPlot* plot() const;
    const AdcSampleTable& samples() const { return samples_; }
    QWidget* startButton() const;

signals:
    // A batch was handed to the plot (the rate label shows it too).
    void batchDrawn();

private:
    // What a run reads: its channels and points per batch, taken at Start.
    struct Range {
        int first = 0;
        int last = 0;
        int points = 1;
        int channels() const { return last - first + 1; }
    };

    void firstChannelClicked();
    void lastChannelClicked();
    void showChannels();
    void pointsChanged(const QString& text);
    void colourSlotClicked();
    void limitChanged(bool upper);
    void start();
    void beginBatch();
    void readCycle();
    void drawBatch();
    void finishRun();
    void saveBatchAs();

    ModuleCall call_;
    std::unique_ptr<Ui::OscilloscopeBox> ui_;
    LineRun* run_;
    AdcSampleTable samples_;
    std::array<QColor, AdcSampleTable::kChannels> plotColours_;
    Range range_;
    std::vector<double> plotBuffer_; // one batch's trace, made once per run
    int batchCycles_ = 0;            // read into the batch under way
    QElapsedTimer batchClock_;       // since the batch under way began
};
