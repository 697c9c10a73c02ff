#include "bus_monitor.h"

#include "message_box.h"
#include "trace_pipe.h"
#include "traffic_filter.h"
#include "traffic_model.h"
#include "ui_bus_monitor.h"
#include "whole_file.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

TBusMonitor::TBusMonitor(QWidget* parent)
    : QWidget(parent, Qt::Window), form_(std::make_unique<Ui::BusMonitor>()),
      pipe_(new TTracePipe(this)), model_(new TTrafficModel(TTracePipe::nowUs(), kMaxRows, this)),
      filter_(new TTrafficFilter(this)), updateTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("busMonitor"));
    form_->setupUi(this);
    filter_->setSourceModel(model_);
    QTableView* table = form_->trafficTable;
    table->setModel(filter_);
    // Fixed row heights and column widths: a view that measured its contents
    // would slow down with every row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    table->verticalHeader()->hide();
    const int widths[] = {90, 50, 40, 300, 180};
    for (int c = 0; c < 5; ++c)
        table->setColumnWidth(c, widths[c]);
    table->horizontalHeader()->setStretchLastSection(true);

    form_->offLabel->setText(pipe_->offReason());
    form_->offLabel->setVisible(!pipe_->isOn());
    form_->limitLabel->setText(
        QStringLiteral("Хранятся последние %1 строк; более старые удаляются.").arg(kMaxRows));
    showCounts();

    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(kUpdateMs);
    connect(updateTimer_, &QTimer::timeout, this, &TBusMonitor::catchUp);
    connect(pipe_, &TTracePipe::recordsArrived, this, &TBusMonitor::collect);
    connect(pipe_, &TTracePipe::linesSkippedChanged, this, &TBusMonitor::showCounts);
    connect(model_, &TTrafficModel::countsChanged, this, &TBusMonitor::showCounts);
    connect(form_->pauseButton, &QPushButton::toggled, this, [this](bool paused) {
        catchUp(); // what came before the click is shown
        model_->setPaused(paused);
    });
    connect(form_->clearButton, &QPushButton::clicked, this, [this] {
        arrived_.clear();
        linesSkippedAtClear_ = pipe_->linesSkipped();
        model_->clear();
    });
    connect(form_->addressFilterBox, &QCheckBox::toggled, this, &TBusMonitor::applyFilter);
    connect(form_->addressFilterSpin, &QSpinBox::valueChanged, this, &TBusMonitor::applyFilter);
    connect(form_->saveButton, &QPushButton::clicked, this, &TBusMonitor::saveAs);
}

TBusMonitor::~TBusMonitor() = default;

bool TBusMonitor::isOn() const {
    return pipe_->isOn();
}

const QString& TBusMonitor::offReason() const {
    return pipe_->offReason();
}

void TBusMonitor::showWindow() {
    show();
    raise();
    activateWindow();
    followNewRows();
}

void TBusMonitor::collect(const QList<TraceRecord>& records) {
    arrived_ += records;
    if (!updateTimer_->isActive()) updateTimer_->start();
}

void TBusMonitor::catchUp() {
    pipe_->readAvailable();
    updateTimer_->stop();
    if (arrived_.isEmpty()) return;
    const QScrollBar* bar = form_->trafficTable->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    model_->append(arrived_);
    arrived_.clear();
    if (atEnd) followNewRows(); // a user reading older rows keeps his place
}

void TBusMonitor::followNewRows() {
    if (isVisible()) form_->trafficTable->scrollToBottom();
}

void TBusMonitor::applyFilter() {
    filter_->setAddress(form_->addressFilterBox->isChecked()
                            ? std::optional<int>(form_->addressFilterSpin->value())
                            : std::nullopt);
}

void TBusMonitor::showCounts() {
    form_->countsLabel->setText(
        QStringLiteral("Удалено старых строк: %1; пропущено на паузе: %2; не записано "
                       "библиотекой: %3; слишком длинных строк трассы: %4")
            .arg(model_->rowsRemoved())
            .arg(model_->recordsSkipped())
            .arg(model_->recordsLost())
            .arg(pipe_->linesSkipped() - linesSkippedAtClear_));
}

bool TBusMonitor::save(const QString& path, TrafficFormat format) {
    catchUp();
    return WriteWholeFile(path, TrafficFile(*filter_, format));
}

void TBusMonitor::saveAs() {
    const QString csvFilter = QStringLiteral("CSV (*.csv)");
    QString chosenFilter;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить как"), QStringLiteral("bus.txt"),
        QStringLiteral("Текст (*.txt);;") + csvFilter, &chosenFilter);
    if (path.isEmpty()) return;
    const bool csv =
        chosenFilter == csvFilter || path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    if (!save(path, csv ? TrafficFormat::Csv : TrafficFormat::Text))
        ShowMessage(QStringLiteral("Не удалось сохранить файл ") + path);
}
