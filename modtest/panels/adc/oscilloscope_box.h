// The oscilloscope of the "QLEX-ADC" page ("Осциллоскоп"): reads a range of
// the module's analog channels over and over and draws one trace per channel
// of the range, with the acquisition rate and, for a single channel, the
// histogram of its readings.
//
// A run is a loop inside the Start click. It holds the main line, lets the
// window work after every read (so Stop, leaving the page, the line closing
// or the window closing end it within one read), and reads each batch into
// the fixed sample table. A batch cut short by a stop is drawn with the
// cycles it holds; a failed read is reported and ends the run undrawn.
#pragma once

#include "panels/module_call.h"
#include "sample_table.h"

#include <QColor>
#include <QGroupBox>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

namespace Ui {
class OscilloscopeBox;
}
struct PageContext;
class TXYPlot;

class TOscilloscopeBox : public QGroupBox {
    Q_OBJECT
public:
    TOscilloscopeBox(const PageContext& context, const ModuleTarget& module, QWidget* parent);
    ~TOscilloscopeBox() override;

    bool isRunning() const { return inLoop_; }
    // Ends a run after the read under way; nothing when none runs.
    void stop();

    // Writes the newest batch (channel columns, cycle rows) to `path`; false
    // when there is none or the file cannot be written.
    bool saveBatch(const QString& path) const;

    TXYPlot* plot() const;
    const TAdcSampleTable& samples() const { return samples_; }
    QWidget* startButton() const;

signals:
    // A batch was handed to the plot (the rate label shows it too).
    void batchDrawn();

private:
    struct Run {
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
    int readBatch(const Run& run, int32_t& failure, const QPointer<TOscilloscopeBox>& alive);
    void drawBatch(const Run& run, int points, std::vector<double>& plotBuffer);
    void finishRun();
    void saveBatchAs();

    TModuleCall call_;
    std::unique_ptr<Ui::OscilloscopeBox> ui_;
    TAdcSampleTable samples_;
    std::array<QColor, TAdcSampleTable::kChannels> plotColours_;
    bool running_ = false; // cleared to end the run
    bool inLoop_ = false;  // the loop is on the stack
};
