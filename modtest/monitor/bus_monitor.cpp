// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus_monitor.h"

#include "ports/port_setup.h"
#include "retranslation.h"

#include <QRegularExpression>

#include "files/whole_file.h"
#include "line_listener.h"
#include "message_box.h"
#include "trace_pipe.h"
#include "traffic_filter.h"
#include "traffic_model.h"
#include "ui_bus_monitor.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <modproto_ext.h>

#include <algorithm>
#include <array>

namespace {

// The rate the listen combo starts on. If the library's list does not contain it, findData returns
// -1 and no rate is selected.
constexpr int kDefaultListenRate = 9600;

// The protocol control's choices, in its order.
std::optional<buslisten::Protocol> chosenProtocol(int index) {
    // Index 0 is "авто": the protocol is left for the listener to work out.
    if (index == 1) return buslisten::Protocol::Dcon;
    if (index == 2) return buslisten::Protocol::Modbus;
    return std::nullopt; // "авто"
}

// Converts microseconds to milliseconds with three decimals, so 1234 µs becomes "1.234". No value
// gives an empty cell.
QString milliseconds(std::optional<int64_t> us) {
    return us ? QString::number(static_cast<double>(*us) / 1000.0, 'f', 3) : QString();
}

} // namespace

// Every helper has this window as its Qt parent, so they are deleted with it. The model counts
// time from the pipe's clock at construction and keeps at most kMaxRows rows.
BusMonitor::BusMonitor(QWidget* parent)
    : QWidget(parent, Qt::Window), form_(std::make_unique<Ui::BusMonitor>()),
      pipe_(new TracePipe(this)), model_(new TrafficModel(TracePipe::nowUs(), kMaxRows, this)),
      filter_(new TrafficFilter(this)), listener_(new LineListener(this)),
      updateTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("busMonitor"));
    form_->setupUi(this);
    // The view shows the filter and not the model, so hiding other addresses drops no rows, and
    // save() writes only the rows the filter lets through.
    filter_->setSourceModel(model_);
    QTableView* table = form_->trafficTable;
    table->setModel(filter_);
    // Fixed row heights and column widths: a view that measured its contents
    // would slow down with every row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 4 pixels.
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table->verticalHeader()->hide();
    // Pixel widths for the five columns; the last column also stretches to fill the table.
    const int widths[] = {90, 50, 40, 300, 180};
    for (int c = 0; c < 5; ++c)
        table->setColumnWidth(c, widths[c]);
    table->horizontalHeader()->setStretchLastSection(true);

    // The label explaining why the trace is off is shown only when the pipe is not on.
    form_->offLabel->setVisible(!pipe_->isOn());
    // The texts built with arguments (the off reason, the row limit, the counts) are rebuilt in
    // the same callback as the form's own strings, so they follow the language along with them.
    retranslate(this, [this] {
        form_->retranslateUi(this);
        form_->offLabel->setText(pipe_->offReason());
        form_->limitLabel->setText(
            tr("Хранятся последние %1 строк; более старые удаляются.").arg(kMaxRows));
        showCounts();
    });

    // The timer is single-shot and started only when it is idle. Everything that arrives within
    // kUpdateMs is therefore merged into one catchUp, and catchUp stops the timer itself when it
    // is called directly.
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(kUpdateMs);
    connect(updateTimer_, &QTimer::timeout, this, &BusMonitor::catchUp);
    connect(pipe_, &TracePipe::recordsArrived, this, &BusMonitor::collect);
    connect(pipe_, &TracePipe::linesSkippedChanged, this, &BusMonitor::showCounts);
    connect(model_, &TrafficModel::countsChanged, this, &BusMonitor::showCounts);
    // Catching up before the model is paused puts the records gathered before the click into the
    // table, instead of handling them as if they arrived during the pause.
    connect(form_->pauseButton, &QPushButton::toggled, this, [this](bool paused) {
        catchUp(); // what came before the click is shown
        model_->setPaused(paused);
    });
    connect(form_->clearButton, &QPushButton::clicked, this, [this] {
        arrived_.clear();
        // The pipe's count is remembered so that the label shows only lines skipped since the
        // clear: 7 at the clear and 9 later shows 2.
        linesSkippedAtClear_ = pipe_->linesSkipped();
        model_->clear();
        listener_->clearSummary();
        showSummary();
    });
    connect(form_->addressFilterBox, &QCheckBox::toggled, this, &BusMonitor::applyFilter);
    connect(form_->addressFilterSpin, &QSpinBox::valueChanged, this, &BusMonitor::applyFilter);
    connect(form_->saveButton, &QPushButton::clicked, this, &BusMonitor::saveAs);

    // The bus runs at a rate its modules accept: the library's list.
    std::array<int32_t, 16> rates{};
    // Whatever count the library reports, no more than the array's 16 entries are read.
    const std::size_t rateCount =
        std::min(modproto_baud_rates(rates.data(), rates.size()), rates.size());
    for (std::size_t i = 0; i < rateCount; ++i)
        form_->listenBaudCombo->addItem(QString::number(rates[i]), rates[i]);
    form_->listenBaudCombo->setCurrentIndex(form_->listenBaudCombo->findData(kDefaultListenRate));
    form_->listenSummaryTable->verticalHeader()->hide();
    form_->listenSummaryTable->horizontalHeader()->setStretchLastSection(true);
    connect(form_->listenStartButton, &QPushButton::clicked, this, &BusMonitor::startListening);
    connect(form_->listenStopButton, &QPushButton::clicked, this, &BusMonitor::stopListening);
    connect(listener_, &LineListener::recordsArrived, this, &BusMonitor::collect);
    // A summary change only marks the table as stale; catchUp rebuilds it at most once per timer
    // interval.
    connect(listener_, &LineListener::summaryChanged, this, [this] {
        summaryStale_ = true;
        if (!updateTimer_->isActive()) updateTimer_->start();
    });
    // stopListening resets the controls, and then the line's reason, in red, replaces the
    // "stopped" message that stopListening shows.
    connect(listener_, &LineListener::lineEnded, this, [this](const QString& reason) {
        stopListening();
        showListenState(reason, true);
    });
}

BusMonitor::~BusMonitor() = default;

bool BusMonitor::isOn() const {
    return pipe_->isOn();
}

QString BusMonitor::offReason() const {
    return pipe_->offReason();
}

// followNewRows comes after show() because it scrolls only a visible table.
void BusMonitor::showWindow() {
    show();
    raise();
    activateWindow();
    followNewRows();
}

// Both the trace pipe and the line listener feed this queue, and records wait here until catchUp
// moves them into the model.
void BusMonitor::collect(const QList<MonitorRecord>& records) {
    arrived_ += records;
    if (!updateTimer_->isActive()) updateTimer_->start();
}

// The pipe and the listener are read first so that what they still hold is taken in this pass too.
// The timer is stopped because this call does its work now.
void BusMonitor::catchUp() {
    pipe_->readAvailable();
    listener_->readAvailable();
    updateTimer_->stop();
    if (summaryStale_) showSummary();
    if (arrived_.isEmpty()) return;
    const QScrollBar* bar = form_->trafficTable->verticalScrollBar();
    // The position must be checked before appending, because new rows raise the scroll bar's
    // maximum.
    const bool atEnd = bar->value() == bar->maximum();
    model_->append(arrived_);
    arrived_.clear();
    if (atEnd) followNewRows(); // a user reading older rows keeps his place
}

void BusMonitor::followNewRows() {
    if (isVisible()) form_->trafficTable->scrollToBottom();
}

// With the box unchecked the address is nullopt, and rows from every address are shown.
void BusMonitor::applyFilter() {
    filter_->setAddress(form_->addressFilterBox->isChecked()
                            ? std::optional<int>(form_->addressFilterSpin->value())
                            : std::nullopt);
}

void BusMonitor::showCounts() {
    form_->countsLabel->setText(tr("Удалено старых строк: %1; пропущено на паузе: %2; не записано "
                                   "библиотекой: %3; слишком длинных строк трассы: %4")
                                    .arg(model_->rowsRemoved())
                                    .arg(model_->recordsSkipped())
                                    .arg(model_->recordsLost())
                                    .arg(pipe_->linesSkipped() - linesSkippedAtClear_));
}

bool BusMonitor::save(const QString& path, TrafficFormat format) {
    // Catching up first puts records that have not reached the table yet into the file. The file
    // holds the filtered rows, as shown.
    catchUp();
    return writeWholeFile(path, trafficFile(*filter_, format));
}

void BusMonitor::saveAs() {
    const QString csvFilter = QStringLiteral("CSV (*.csv)");
    QString chosenFilter;
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Сохранить как"), QStringLiteral("bus.txt"),
                                     tr("Текст (*.txt);;") + csvFilter, &chosenFilter);
    if (path.isEmpty()) return;
    // Either the CSV filter or a ".csv" ending selects CSV. For example, "bus.CSV" saved under the
    // text filter is still written as CSV.
    const bool csv =
        chosenFilter == csvFilter || path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    if (!save(path, csv ? TrafficFormat::Csv : TrafficFormat::Text))
        showMessage(tr("Не удалось сохранить файл ") + path);
}

namespace {

// COM1..COM4 stand for what the program handed the library for them, which
// the environment (the listener's own rule) may not say.
QString lineFor(const QString& name) {
    // Matches COM1 to COM4 in any case: "com2" becomes whatever portTarget(2) returns, while
    // "COM5" or a device path passes through unchanged.
    static const QRegularExpression kPortName(QStringLiteral("^COM([1-4])$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch port = kPortName.match(name);
    return port.hasMatch() ? portTarget(port.captured(1).toInt()) : name;
}

} // namespace

void BusMonitor::startListening() {
    const QString line = lineFor(form_->listenPortCombo->currentText().trimmed());
    // This covers an empty combo as well as an empty target for a COM number.
    if (line.isEmpty()) {
        showListenState(tr("Укажите порт, устройство или сетевой адрес линии"), true);
        return;
    }
    // When no callback is set, there is no own line and the check is skipped.
    const QString own = programLine_ ? programLine_() : QString();
    if (!own.isEmpty() && LineListener::sameLine(line, own)) {
        showListenState(tr("Линию %1 программа открыла сама (%2): слушать её нельзя. "
                           "Закройте порт или выберите другую линию.")
                            .arg(line, own),
                        true);
        return;
    }
    const int baud = form_->listenBaudCombo->currentData().toInt();
    const QString failure =
        listener_->start(line, baud, chosenProtocol(form_->listenProtocolCombo->currentIndex()));
    if (!failure.isEmpty()) {
        showListenState(tr("Не удалось слушать линию: ") + failure, true);
        return;
    }
    // While listening, the line, rate, protocol and start button stay disabled so that they keep
    // showing what is being listened to; only Stop is enabled.
    for (QWidget* control : {static_cast<QWidget*>(form_->listenPortCombo),
                             static_cast<QWidget*>(form_->listenBaudCombo),
                             static_cast<QWidget*>(form_->listenProtocolCombo),
                             static_cast<QWidget*>(form_->listenStartButton)})
        control->setEnabled(false);
    form_->listenStopButton->setEnabled(true);
    showListenState(tr("Слушаю %1, %2 бит/с; в линию ничего не передаётся").arg(line).arg(baud),
                    false);
}

void BusMonitor::stopListening() {
    // Listening is checked before stopping so that "stopped" is shown only when something was
    // actually stopped, for example not when stopListening is called while idle.
    const bool was = listener_->isListening();
    listener_->stop();
    for (QWidget* control : {static_cast<QWidget*>(form_->listenPortCombo),
                             static_cast<QWidget*>(form_->listenBaudCombo),
                             static_cast<QWidget*>(form_->listenProtocolCombo),
                             static_cast<QWidget*>(form_->listenStartButton)})
        control->setEnabled(true);
    form_->listenStopButton->setEnabled(false);
    // Collects the records that arrived before the stop.
    catchUp();
    if (was) showListenState(tr("Прослушивание остановлено"), false);
}

void BusMonitor::showListenState(const QString& message, bool failure) {
    // Failures are shown in dark red, and an empty style sheet restores the default colour.
    form_->listenStatusLabel->setStyleSheet(failure ? QStringLiteral("color: #a00000;")
                                                    : QString());
    form_->listenStatusLabel->setText(message);
}

// The listened line's summary, a row per module.
void BusMonitor::showSummary() {
    summaryStale_ = false;
    QTableWidget* table = form_->listenSummaryTable;
    const auto& modules = listener_->summary().modules();
    // The row count follows the module count. Existing items are reused, and items are created
    // only for cells that have none yet.
    table->setRowCount(static_cast<int>(modules.size()));
    int row = 0;
    for (const auto& [address, tally] : modules) {
        // The address becomes two uppercase hex digits after a lowercase "0x", so 10 gives "0x0A".
        const QString cells[] = {
            QStringLiteral("0x") + QStringLiteral("%1").arg(address, 2, 16, QChar(u'0')).toUpper(),
            QString::number(tally.requests),
            QString::number(tally.replies),
            QString::number(tally.unanswered),
            QString::number(tally.checkErrors),
            milliseconds(tally.averageResponseUs()),
            milliseconds(tally.timedReplies ? std::optional<int64_t>(tally.longestResponseUs)
                                            : std::nullopt)};
        for (int column = 0; column < table->columnCount(); ++column) {
            auto* item = table->item(row, column);
            if (!item) table->setItem(row, column, item = new QTableWidgetItem);
            item->setText(cells[column]);
        }
        ++row;
    }
    // Once the listener has settled on a protocol, the status names it and replaces the message
    // showing the rate.
    if (const auto protocol = listener_->protocol(); protocol && listener_->isListening())
        showListenState(tr("Слушаю %1, протокол %2; в линию ничего не передаётся")
                            .arg(listener_->lineName(), *protocol == buslisten::Protocol::Dcon
                                                            ? QStringLiteral("DCON")
                                                            : QStringLiteral("MODBUS")),
                        false);
}
