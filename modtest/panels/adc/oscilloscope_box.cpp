// SPDX-License-Identifier: GPL-3.0-or-later
#include "oscilloscope_box.h"

#include "acquisition_rate.h"
#include "batch_csv.h"
#include "controls/module_selector.h"
#include "controls/updown.h"
#include "histogram.h"
#include "line/connection.h"
#include "line/line_run.h"
#include "message_box.h"
#include "panels/page_context.h"
#include "plot_colours.h"
#include "retranslation.h"
#include "settings/strict_int.h"
#include "ui_oscilloscope_box.h"
#include "xy_plot.h"

#include <QFileDialog>
#include <algorithm>
#include <limits>

namespace {
// A limit as the plot takes it: "-" alone counts as 0; a value beyond the
// 16-bit readings is held at the nearest end.
std::optional<int> limitValue(const QString& text) {
    if (text == QStringLiteral("-")) return 0;
    const std::optional<int> value = takeInt(text);
    if (!value) return std::nullopt;
    return std::clamp(*value, int{std::numeric_limits<int16_t>::min()},
                      int{std::numeric_limits<int16_t>::max()});
}
} // namespace

OscilloscopeBox::OscilloscopeBox(const PageContext& context, const ModuleTarget& module,
                                 QWidget* parent)
    : QGroupBox(parent), call_(context.connection, module, context.reporter),
      ui_(std::make_unique<Ui::OscilloscopeBox>()),
      run_(new LineRun(context.connection, context.poller, this, this)),
      plotColours_(initialPlotColours()) {
    ui_->setupUi(this);
    retranslate(this, [this] { ui_->retranslateUi(this); });
    setObjectName(QStringLiteral("oscilloscopeBox"));
    ui_->scopeFirstChannelArrows->setRange(0, 15);
    ui_->scopeLastChannelArrows->setRange(0, 15);
    ui_->scopeColourSlotArrows->setRange(0, 15);
    ui_->scopeColourBox->selectColour(plotColours_[0]);
    ui_->scopeHistogram->hide();

    connect(ui_->scopeFirstChannelArrows, &UpDown::stepped, this,
            &OscilloscopeBox::firstChannelClicked);
    connect(ui_->scopeLastChannelArrows, &UpDown::stepped, this,
            &OscilloscopeBox::lastChannelClicked);
    connect(ui_->scopePointsEdit, &QLineEdit::textChanged, this, &OscilloscopeBox::pointsChanged);
    connect(ui_->scopeColourSlotArrows, &UpDown::stepped, this,
            &OscilloscopeBox::colourSlotClicked);
    connect(ui_->scopeColourBox, &ColourBox::colourChosen, this, [this](const QColor& colour) {
        plotColours_[static_cast<std::size_t>(ui_->scopeColourSlotArrows->position())] = colour;
    });
    connect(ui_->scopeUpperLimitEdit, &QLineEdit::textChanged, this,
            [this] { limitChanged(true); });
    connect(ui_->scopeLowerLimitEdit, &QLineEdit::textChanged, this,
            [this] { limitChanged(false); });
    connect(ui_->scopeStartButton, &QPushButton::clicked, this, &OscilloscopeBox::start);
    connect(ui_->scopeStopButton, &QPushButton::clicked, this, &OscilloscopeBox::stop);
    connect(ui_->scopeSaveCsvButton, &QPushButton::clicked, this, &OscilloscopeBox::saveBatchAs);
    connect(run_, &LineRun::ended, this, &OscilloscopeBox::finishRun);
}

OscilloscopeBox::~OscilloscopeBox() = default;

bool OscilloscopeBox::isRunning() const {
    return run_->isRunning();
}

XYPlot* OscilloscopeBox::plot() const {
    return ui_->scopePlot;
}

QWidget* OscilloscopeBox::startButton() const {
    return ui_->scopeStartButton;
}

// ---- Channel range: first <= last always; with "1 канал" ticked both are equal.

void OscilloscopeBox::firstChannelClicked() {
    if (ui_->scopeSingleChannelBox->isChecked() ||
        ui_->scopeFirstChannelArrows->position() > ui_->scopeLastChannelArrows->position())
        ui_->scopeLastChannelArrows->setPosition(ui_->scopeFirstChannelArrows->position());
    showChannels();
}

void OscilloscopeBox::lastChannelClicked() {
    if (ui_->scopeSingleChannelBox->isChecked())
        ui_->scopeFirstChannelArrows->setPosition(ui_->scopeLastChannelArrows->position());
    else if (ui_->scopeLastChannelArrows->position() < ui_->scopeFirstChannelArrows->position())
        ui_->scopeLastChannelArrows->setPosition(ui_->scopeFirstChannelArrows->position());
    showChannels();
}

void OscilloscopeBox::showChannels() {
    ui_->scopeFirstChannelEdit->setText(QString::number(ui_->scopeFirstChannelArrows->position()));
    ui_->scopeLastChannelEdit->setText(QString::number(ui_->scopeLastChannelArrows->position()));
}

// Points per batch: 1 .. the width of the sample table.
void OscilloscopeBox::pointsChanged(const QString& text) {
    const std::optional<int> points = takeInt(text);
    if (!points) return;
    if (*points <= 0)
        ui_->scopePointsEdit->setText(QStringLiteral("1"));
    else if (*points > AdcSampleTable::kPoints)
        ui_->scopePointsEdit->setText(QString::number(AdcSampleTable::kPoints));
}

void OscilloscopeBox::colourSlotClicked() {
    const int slot = ui_->scopeColourSlotArrows->position();
    ui_->scopeColourSlotEdit->setText(QString::number(slot));
    ui_->scopeColourBox->selectColour(plotColours_[static_cast<std::size_t>(slot)]);
}

// Both limits 0: the Y range follows the data. Otherwise the edited limit
// sets its end of the range until the next batch is fitted.
void OscilloscopeBox::limitChanged(bool upper) {
    const QString upperText = ui_->scopeUpperLimitEdit->text();
    const QString lowerText = ui_->scopeLowerLimitEdit->text();
    if (upperText.isEmpty() || lowerText.isEmpty()) return;
    const std::optional<int> upperValue = limitValue(upperText);
    if (!upperValue) return;
    const std::optional<int> lowerValue = limitValue(lowerText);
    if (!lowerValue) return;
    if (*upperValue == 0 && *lowerValue == 0)
        ui_->scopePlot->yAutoScale(true);
    else if (upper)
        ui_->scopePlot->yMax(*upperValue);
    else
        ui_->scopePlot->yMin(*lowerValue);
}

// ---- The run.

void OscilloscopeBox::start() {
    const std::optional<int> points = takeInt(ui_->scopePointsEdit->text());
    if (!points) return; // reported; the page stays idle
    // Reads follow each other without a pause; the window works between two.
    if (!run_->start(0, [this] { readCycle(); })) return; // running, or the line is held
    ui_->scopeStartButton->setEnabled(false);
    ui_->scopeStopButton->setEnabled(true);
    range_ = {ui_->scopeFirstChannelArrows->position(), ui_->scopeLastChannelArrows->position(),
              std::clamp(*points, 1, AdcSampleTable::kPoints)};
    plotBuffer_.assign(static_cast<std::size_t>(range_.points), 0.0);
    beginBatch();
}

void OscilloscopeBox::beginBatch() {
    samples_.beginBatch(range_.first, range_.channels());
    batchCycles_ = 0;
    batchClock_.start();
}

// One cycle of the batch into the sample table; a whole batch is drawn and
// the next one begins. A failed read ends the run with the batch undrawn.
void OscilloscopeBox::readCycle() {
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
void OscilloscopeBox::drawBatch() {
    const qint64 elapsed = batchClock_.nsecsElapsed();
    const int channels = range_.channels();
    for (int k = 0; k < channels; ++k) {
        const int16_t* row = samples_.row(k);
        std::copy(row, row + batchCycles_, plotBuffer_.begin());
        ui_->scopePlot->plot(plotBuffer_.data(), batchCycles_, k,
                             plotColours_[static_cast<std::size_t>(k)]);
        if (channels == 1) {
            ui_->scopeHistogram->draw(histogramOf(row, batchCycles_));
            ui_->scopeHistogram->show();
        }
    }
    if (const std::optional<QString> rate = rateText(batchCycles_, elapsed))
        ui_->scopeRateLabel->setText(*rate);
}

void OscilloscopeBox::stop() {
    run_->stop(); // tells finishRun()
}

// However the run ended: a batch it cut short is drawn with what it holds.
void OscilloscopeBox::finishRun() {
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

bool OscilloscopeBox::saveBatch(const QString& path) const {
    return samples_.points() > 0 && writeBatchCsv(samples_, path);
}

void OscilloscopeBox::saveBatchAs() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Сохранить пакет"), QStringLiteral("batch.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (!saveBatch(path)) showMessage(tr("Не удалось сохранить файл ") + path);
}
