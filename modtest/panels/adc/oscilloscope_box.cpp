// SPDX-License-Identifier: GPL-3.0-or-later
#include "oscilloscope_box.h"

#include "acquisition_rate.h"
#include "batch_csv.h"
#include "connection.h"
#include "histogram.h"
#include "line_run.h"
#include "message_box.h"
#include "module_selector.h"
#include "panels/page_context.h"
#include "plot_colours.h"
#include "retranslation.h"
#include "strict_int.h"
#include "ui_oscilloscope_box.h"
#include "updown.h"
#include "xy_plot.h"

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
      ui_(std::make_unique<Ui::OscilloscopeBox>()),
      run_(new LineRun(context.connection, context.poller, this, this)),
      plotColours_(InitialPlotColours()) {
    ui_->setupUi(this);
    Retranslate(this, [this] { ui_->retranslateUi(this); });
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
    connect(run_, &LineRun::ended, this, &TOscilloscopeBox::finishRun);
}

TOscilloscopeBox::~TOscilloscopeBox() = default;

bool TOscilloscopeBox::isRunning() const {
    return run_->isRunning();
}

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
    const std::optional<int> points = TakeInt(ui_->scopePointsEdit->text());
    if (!points) return; // reported; the page stays idle
    // Reads follow each other without a pause; the window works between two.
    if (!run_->start(0, [this] { readCycle(); })) return; // running, or the line is held
    ui_->scopeStartButton->setEnabled(false);
    ui_->scopeStopButton->setEnabled(true);
    range_ = {ui_->scopeFirstChannelArrows->position(), ui_->scopeLastChannelArrows->position(),
              std::clamp(*points, 1, TAdcSampleTable::kPoints)};
    plotBuffer_.assign(static_cast<std::size_t>(range_.points), 0.0);
    beginBatch();
}

void TOscilloscopeBox::beginBatch() {
    samples_.beginBatch(range_.first, range_.channels());
    batchCycles_ = 0;
    batchClock_.start();
}

// One cycle of the batch into the sample table; a whole batch is drawn and
// the next one begins. A failed read ends the run with the batch undrawn.
void TOscilloscopeBox::readCycle() {
    int16_t readings[MODPROTO_ANALOG_MAX] = {};
    uint8_t count = 0;
    const int32_t result = call_.send(TADCReadAnalog, readings, static_cast<uint8_t>(range_.first),
                                      static_cast<uint8_t>(range_.last), &count);
    if (result != 0) {
        batchCycles_ = 0;
        run_->stop();
        call_.settle(result);
        return;
    }
    samples_.storeCycle(readings);
    if (++batchCycles_ < range_.points) return;
    drawBatch();
    beginBatch(); // before the news: a Stop on it finds no batch under way
    emit batchDrawn();
}

// The batch read so far, with its rate.
void TOscilloscopeBox::drawBatch() {
    const qint64 elapsed = batchClock_.nsecsElapsed();
    const int channels = range_.channels();
    for (int k = 0; k < channels; ++k) {
        const int16_t* row = samples_.row(k);
        std::copy(row, row + batchCycles_, plotBuffer_.begin());
        ui_->scopePlot->XYPlot(plotBuffer_.data(), batchCycles_, k,
                               plotColours_[static_cast<std::size_t>(k)]);
        if (channels == 1) {
            ui_->scopeHistogram->draw(HistogramOf(row, batchCycles_));
            ui_->scopeHistogram->show();
        }
    }
    if (const std::optional<QString> rate = RateText(batchCycles_, elapsed))
        ui_->scopeRateLabel->setText(*rate);
}

void TOscilloscopeBox::stop() {
    run_->stop(); // tells finishRun()
}

// However the run ended: a batch it cut short is drawn with what it holds.
void TOscilloscopeBox::finishRun() {
    if (batchCycles_ > 0) {
        drawBatch();
        batchCycles_ = 0;
        emit batchDrawn();
    }
    plotBuffer_ = {};
    ui_->scopeHistogram->hide();
    ui_->scopeStopButton->setEnabled(false);
    ui_->scopeStartButton->setEnabled(!call_.line().isBusy());
    ui_->scopeSaveCsvButton->setEnabled(samples_.points() > 0);
}

// ---- Saving the batch.

bool TOscilloscopeBox::saveBatch(const QString& path) const {
    return samples_.points() > 0 && WriteBatchCsv(samples_, path);
}

void TOscilloscopeBox::saveBatchAs() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Сохранить пакет"), QStringLiteral("batch.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (!saveBatch(path)) ShowMessage(tr("Не удалось сохранить файл ") + path);
}
