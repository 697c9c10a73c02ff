#include "oscilloscope_box.h"

#include "acquisition_rate.h"
#include "batch_csv.h"
#include "connection.h"
#include "histogram.h"
#include "message_box.h"
#include "module_selector.h"
#include "panels/page_context.h"
#include "plot_colours.h"
#include "strict_int.h"
#include "ui_oscilloscope_box.h"
#include "updown.h"
#include "xy_plot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <algorithm>
#include <limits>

namespace {
// A limit as the plot takes it: "-" alone counts as 0; a value beyond the
// 16-bit readings is held at the nearest end.
std::optional<int> LimitValue(const QString& text) {
    if (text == QStringLiteral("-")) return 0;
    const std::optional<int> value = TakeInt(text);
    if (!value) return std::nullopt;
    return std::clamp(*value, int{std::numeric_limits<int16_t>::min()},
                      int{std::numeric_limits<int16_t>::max()});
}
} // namespace

TOscilloscopeBox::TOscilloscopeBox(const PageContext& context, const ModuleTarget& module,
                                   QWidget* parent)
    : QGroupBox(parent), call_(context.connection, module, context.reporter),
      ui_(std::make_unique<Ui::OscilloscopeBox>()), plotColours_(InitialPlotColours()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("oscilloscopeBox"));
    ui_->scopeFirstChannelArrows->setRange(0, 15);
    ui_->scopeLastChannelArrows->setRange(0, 15);
    ui_->scopeColourSlotArrows->setRange(0, 15);
    ui_->scopeColourBox->selectColour(plotColours_[0]);
    ui_->scopeHistogram->hide();

    connect(ui_->scopeFirstChannelArrows, &TUpDown::stepped, this,
            &TOscilloscopeBox::firstChannelClicked);
    connect(ui_->scopeLastChannelArrows, &TUpDown::stepped, this,
            &TOscilloscopeBox::lastChannelClicked);
    connect(ui_->scopePointsEdit, &QLineEdit::textChanged, this, &TOscilloscopeBox::pointsChanged);
    connect(ui_->scopeColourSlotArrows, &TUpDown::stepped, this,
            &TOscilloscopeBox::colourSlotClicked);
    connect(ui_->scopeColourBox, &TColourBox::colourChosen, this, [this](const QColor& colour) {
        plotColours_[static_cast<std::size_t>(ui_->scopeColourSlotArrows->position())] = colour;
    });
    connect(ui_->scopeUpperLimitEdit, &QLineEdit::textChanged, this,
            [this] { limitChanged(true); });
    connect(ui_->scopeLowerLimitEdit, &QLineEdit::textChanged, this,
            [this] { limitChanged(false); });
    connect(ui_->scopeStartButton, &QPushButton::clicked, this, &TOscilloscopeBox::start);
    connect(ui_->scopeStopButton, &QPushButton::clicked, this, &TOscilloscopeBox::stop);
    connect(ui_->scopeSaveCsvButton, &QPushButton::clicked, this, &TOscilloscopeBox::saveBatchAs);

    // A run never outlives the line it reads.
    Connection& line = call_.line();
    connect(&line, &Connection::aboutToClose, this, &TOscilloscopeBox::stop);
    connect(&line, &Connection::stateChanged, this, [this, &line] {
        if (!line.isOpen()) stop();
    });
}

TOscilloscopeBox::~TOscilloscopeBox() = default;

TXYPlot* TOscilloscopeBox::plot() const {
    return ui_->scopePlot;
}

QWidget* TOscilloscopeBox::startButton() const {
    return ui_->scopeStartButton;
}

// ---- Channel range: first <= last always; with "1 канал" ticked both are equal.

void TOscilloscopeBox::firstChannelClicked() {
    if (ui_->scopeSingleChannelBox->isChecked() ||
        ui_->scopeFirstChannelArrows->position() > ui_->scopeLastChannelArrows->position())
        ui_->scopeLastChannelArrows->setPosition(ui_->scopeFirstChannelArrows->position());
    showChannels();
}

void TOscilloscopeBox::lastChannelClicked() {
    if (ui_->scopeSingleChannelBox->isChecked())
        ui_->scopeFirstChannelArrows->setPosition(ui_->scopeLastChannelArrows->position());
    else if (ui_->scopeLastChannelArrows->position() < ui_->scopeFirstChannelArrows->position())
        ui_->scopeLastChannelArrows->setPosition(ui_->scopeFirstChannelArrows->position());
    showChannels();
}

void TOscilloscopeBox::showChannels() {
    ui_->scopeFirstChannelEdit->setText(QString::number(ui_->scopeFirstChannelArrows->position()));
    ui_->scopeLastChannelEdit->setText(QString::number(ui_->scopeLastChannelArrows->position()));
}

// Points per batch: 1 .. the width of the sample table.
void TOscilloscopeBox::pointsChanged(const QString& text) {
    const std::optional<int> points = TakeInt(text);
    if (!points) return;
    if (*points <= 0)
        ui_->scopePointsEdit->setText(QStringLiteral("1"));
    else if (*points > TAdcSampleTable::kPoints)
        ui_->scopePointsEdit->setText(QString::number(TAdcSampleTable::kPoints));
}

void TOscilloscopeBox::colourSlotClicked() {
    const int slot = ui_->scopeColourSlotArrows->position();
    ui_->scopeColourSlotEdit->setText(QString::number(slot));
    ui_->scopeColourBox->selectColour(plotColours_[static_cast<std::size_t>(slot)]);
}

// Both limits 0: the Y range follows the data. Otherwise the edited limit
// sets its end of the range until the next batch is fitted.
void TOscilloscopeBox::limitChanged(bool upper) {
    const QString upperText = ui_->scopeUpperLimitEdit->text();
    const QString lowerText = ui_->scopeLowerLimitEdit->text();
    if (upperText.isEmpty() || lowerText.isEmpty()) return;
    const std::optional<int> upperValue = LimitValue(upperText);
    if (!upperValue) return;
    const std::optional<int> lowerValue = LimitValue(lowerText);
    if (!lowerValue) return;
    if (*upperValue == 0 && *lowerValue == 0)
        ui_->scopePlot->YAutoScale(true);
    else if (upper)
        ui_->scopePlot->YMax(*upperValue);
    else
        ui_->scopePlot->YMin(*lowerValue);
}

// ---- The run.

void TOscilloscopeBox::start() {
    if (inLoop_) return;
    const std::optional<int> points = TakeInt(ui_->scopePointsEdit->text());
    if (!points) return; // reported; the page stays idle
    if (!call_.line().beginRun(this)) return;
    ui_->scopeStartButton->setEnabled(false);
    ui_->scopeStopButton->setEnabled(true);
    const Run run{ui_->scopeFirstChannelArrows->position(), ui_->scopeLastChannelArrows->position(),
                  std::clamp(*points, 1, TAdcSampleTable::kPoints)};
    std::vector<double> plotBuffer(static_cast<std::size_t>(run.points)); // once per run
    inLoop_ = true;
    running_ = true;
    const QPointer<TOscilloscopeBox> alive(this);
    while (running_) {
        samples_.beginBatch(run.first, run.channels());
        QElapsedTimer clock;
        clock.start();
        int32_t failure = 0;
        const int cycles = readBatch(run, failure, alive);
        const qint64 elapsed = clock.nsecsElapsed();
        if (!alive) return;
        if (!call_.settle(failure)) break;
        if (cycles == 0) break;
        QCoreApplication::processEvents();
        if (!alive) return;
        drawBatch(run, cycles, plotBuffer);
        if (const std::optional<QString> rate = RateText(cycles, elapsed))
            ui_->scopeRateLabel->setText(*rate);
        emit batchDrawn();
        QCoreApplication::processEvents();
        if (!alive) return;
    }
    finishRun();
}

// Reads up to run.points cycles into the sample table and returns how many it
// read; a failed read leaves its code in `failure`.
int TOscilloscopeBox::readBatch(const Run& run, int32_t& failure,
                                const QPointer<TOscilloscopeBox>& alive) {
    int16_t readings[MODPROTO_ANALOG_MAX] = {};
    for (int p = 0; p < run.points; ++p) {
        uint8_t count = 0;
        const int32_t result = call_.send(TADCReadAnalog, readings, static_cast<uint8_t>(run.first),
                                          static_cast<uint8_t>(run.last), &count);
        if (result != 0) {
            failure = result;
            return p;
        }
        samples_.storeCycle(readings);
        // Stop, leaving the page, the line or the window closing: here, after one read.
        QCoreApplication::processEvents();
        if (!alive || !running_) return p + 1;
    }
    return run.points;
}

void TOscilloscopeBox::drawBatch(const Run& run, int points, std::vector<double>& plotBuffer) {
    const int channels = run.channels();
    for (int k = 0; k < channels; ++k) {
        const int16_t* row = samples_.row(k);
        std::copy(row, row + points, plotBuffer.begin());
        ui_->scopePlot->XYPlot(plotBuffer.data(), points, k,
                               plotColours_[static_cast<std::size_t>(k)]);
        if (channels == 1) {
            ui_->scopeHistogram->draw(HistogramOf(row, points));
            ui_->scopeHistogram->show();
        }
    }
}

void TOscilloscopeBox::stop() {
    if (!inLoop_) return;
    running_ = false;
    ui_->scopeStopButton->setEnabled(false);
    ui_->scopeHistogram->hide();
}

// Start comes back once the loop is off the stack, so a second run can never
// nest inside the first.
void TOscilloscopeBox::finishRun() {
    running_ = false;
    inLoop_ = false;
    ui_->scopeHistogram->hide();
    ui_->scopeStopButton->setEnabled(false);
    call_.line().endRun(this);
    ui_->scopeStartButton->setEnabled(!call_.line().isBusy());
    ui_->scopeSaveCsvButton->setEnabled(samples_.points() > 0);
}

// ---- Saving the batch.

bool TOscilloscopeBox::saveBatch(const QString& path) const {
    return samples_.points() > 0 && WriteBatchCsv(samples_, path);
}

void TOscilloscopeBox::saveBatchAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить пакет"),
                                     QStringLiteral("batch.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (!saveBatch(path)) ShowMessage(QStringLiteral("Не удалось сохранить файл ") + path);
}
