// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_box.h"

#include "codec.h"
#include "controls/form_controls.h"
#include "controls/gauge.h"
#include "files/whole_file.h"
#include "line/connection.h"
#include "line/module_selection.h"
#include "message_box.h"
#include "page_context.h"
#include "retranslation.h"
#include "settings/port_tables.h"
#include "text_format.h"

#include <modsearch/library_line.h>
#include <modsearch/module_search.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kAddressCount = 256;
} // namespace

SearchBox::SearchBox(const PageContext& context, QWidget* parent)
    : QGroupBox(parent), connection_(context.connection),
      call_(context.connection, context.generalModule, context.reporter) {
    setObjectName(QStringLiteral("searchBox"));
    rateList_ = named<QListWidget>(QStringLiteral("searchRateList"), this);
    rateList_->setFlow(QListView::TopToBottom);
    rateList_->setWrapping(true); // two columns
    for (int i = kBaudIndexMin; i <= kBaudIndexMax; ++i) {
        auto* item = new QListWidgetItem(QString::number(baudTable(i)), rateList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    rateList_->setFixedHeight(5 * 18 + 6);
    thoroughBox_ = named<QCheckBox>(QStringLiteral("thoroughSearchBox"), this);
    startLabel_ = new ClickLabel(QStringLiteral("searchStartLabel"), QString(), this);
    progress_ = new Gauge(QStringLiteral("searchProgress"), Qt::yellow, this);
    foundGrid_ = named<QTableWidget>(QStringLiteral("foundModulesGrid"), 2, 4, this);
    // Row 0 holds the headers and takes part in the row count.
    foundGrid_->horizontalHeader()->hide();
    foundGrid_->verticalHeader()->hide();
    foundGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    foundGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    foundGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    foundGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    foundGrid_->hide();
    saveButton_ = named<QPushButton>(QStringLiteral("saveFoundModulesButton"), this);
    saveButton_->setEnabled(false);

    retranslate(this, [this] {
        setTitle(tr("Поиск модулей"));
        thoroughBox_->setText(tr("Тщательно"));
        thoroughBox_->setToolTip(
            tr("Ждать ответа по каждому адресу весь тайм-аут порта: медленно. Без "
               "отметки поиск идёт со скоростью линии и находит те же модули"));
        startLabel_->setToolTip(tr("Нажмите , чтобы начать / остановить поиск"));
        saveButton_->setText(tr("Сохранить список в CSV"));
        showStartCaption();
        if (!foundGrid_->isHidden()) showGridTexts();
    });

    auto* column = new QVBoxLayout(this);
    column->addWidget(rateList_);
    column->addWidget(thoroughBox_);
    column->addWidget(startLabel_);
    column->addWidget(progress_);
    column->addWidget(foundGrid_, 1);
    column->addWidget(saveButton_);

    // One exchange a tick; the events between ticks (a stop among them) are
    // handled by the window's own loop.
    stepTimer_ = new QTimer(this);
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, &SearchBox::scanStep);

    connect(startLabel_, &ClickLabel::clicked, this, &SearchBox::startOrStop);
    connect(foundGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectedRow_ = row; });
    connect(foundGrid_, &QTableWidget::cellDoubleClicked, this, &SearchBox::openSelectedRow);
    connect(saveButton_, &QPushButton::clicked, this, &SearchBox::saveFoundModulesAs);
}

SearchBox::~SearchBox() = default;

bool SearchBox::isScanning() const {
    return search_ != nullptr;
}

QString SearchBox::cell(int row, int column) const {
    const QTableWidgetItem* item = foundGrid_->item(row, column);
    return item ? item->text() : QString();
}

void SearchBox::setCell(int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    if (row == 0) item->setFlags(Qt::ItemIsEnabled); // the header row is not selectable
    foundGrid_->setItem(row, column, item);
}

void SearchBox::startOrStop() {
    if (!active_)
        scan();
    else
        stopClear();
}

void SearchBox::stopClear() {
    // A scan under way is stopped before its next exchange; its line closes.
    if (search_) search_->cancel();
    endScan();
    active_ = false;
    foundGrid_->hide();
    updateSaveButton();
    progress_->setProgress(0);
    startCaption_ = StartCaption::Idle;
    showStartCaption();
    connection_.endRun(this);
}

void SearchBox::scan() {
    if (!connection_.beginRun(this, Connection::Run::OpensAndCloses))
        return; // another run holds the line
    active_ = true;
    foundGrid_->show();
    const int widths[] = {35, 55, foundGrid_->width() - 25 - 120, 30};
    for (int c = 0; c < 4; ++c)
        foundGrid_->setColumnWidth(c, widths[c]);
    foundGrid_->clearContents();
    showGridTexts();
    foundGrid_->setRowCount(2);
    found_.clear();
    updateSaveButton();

    modsearch::SearchSettings settings;
    settings.protocol = connection_.protocol() == Connection::Modbus ? modsearch::Protocol::Modbus
                                                                     : modsearch::Protocol::Dcon;
    for (int i = 0; i < rateList_->count(); ++i)
        if (rateList_->item(i)->checkState() == Qt::Checked)
            settings.rates.push_back(baudTable(i + 1));
    settings.firstAddress = 0;
    settings.lastAddress = kAddressCount - 1;
    settings.windowMs = connection_.timeout();
    settings.thorough = thoroughBox_->isChecked();
    progress_->setProgress(0);
    progress_->setMaxValue(static_cast<int>(settings.rates.size()) * kAddressCount);

    // The search opens the line at each rate itself; the line stays closed after it.
    if (!call_.settle(connection_.close())) {
        stopClear();
        return;
    }
    if (settings.rates.empty()) {
        // Nothing to probe: the headers stay, finished at once.
        connection_.endRun(this);
        return;
    }
    // The probes' windows differ from the main line's time-out, so the search
    // opens the port itself; the run keeps every other opener away meanwhile.
    searchLine_ = std::make_unique<modsearch::LibraryLine>(connection_.port());
    search_ = std::make_unique<modsearch::ModuleSearch>(*searchLine_, settings);
    search_->onFound = [this](const modsearch::FoundModule& module, std::size_t position) {
        showFound(module, position);
    };
    stepTimer_->start();
}

void SearchBox::scanStep() {
    if (!search_) return;
    const bool more = search_->step();
    const modsearch::Progress progress = search_->progress();
    const int32_t failure = search_->failure();
    if (!more) endScan();
    // Showing the progress may run a click on the start text (a stop); the
    // scan's state above is settled before.
    startCaption_ = StartCaption::Progress;
    startLabel_->setText(
        tr("Адр:%1, Скор:%2").arg(hexText(progress.address, 2)).arg(progress.baud));
    progress_->setProgress(static_cast<int>(progress.cellsDone));
    if (more) return;
    if (failure != 0) {
        // A port that did not open or close ends the scan, reported.
        call_.settle(failure);
        stopClear();
        return;
    }
    // Finished: the list, the full gauge and the last progress text stay; the
    // line is free again.
    connection_.endRun(this);
}

void SearchBox::endScan() {
    stepTimer_->stop();
    search_.reset();
    searchLine_.reset();
}

// A found module takes its place in the list, sorted by address and rate,
// and is selected.
void SearchBox::showFound(const modsearch::FoundModule& module, std::size_t position) {
    const int row = static_cast<int>(position) + 1; // below the header row
    foundGrid_->insertRow(row);
    const QString name =
        Cp1251::decodeBuffer(module.name.data(), static_cast<int>(module.name.size()));
    setCell(row, 0, hexText(module.address, 2));
    setCell(row, 1, QString::number(module.baud));
    setCell(row, 2, name);
    setCell(row, 3, module.checksum ? tr("Есть") : QString());
    foundGrid_->setCurrentCell(row, 0);
    found_.insert(static_cast<qsizetype>(position),
                  {module.address, module.baud, name, module.checksum});
    updateSaveButton();
}

// The start text before any scan and after a stop; a scan's last progress
// stays as it was (its figures are data).
void SearchBox::showStartCaption() {
    if (startCaption_ == StartCaption::First) startLabel_->setText(tr("Старт поиска модулей"));
    if (startCaption_ == StartCaption::Idle) startLabel_->setText(tr("Начать поиск"));
}

// The header row and the checksum marks of the found modules' rows.
void SearchBox::showGridTexts() {
    const char* const headers[] = {QT_TR_NOOP("Адрес"), QT_TR_NOOP("Скорость"),
                                   QT_TR_NOOP("Модуль"), QT_TR_NOOP("CRC")};
    for (int c = 0; c < 4; ++c)
        setCell(0, c, tr(headers[c]));
    for (qsizetype i = 0; i < found_.size(); ++i)
        setCell(static_cast<int>(i) + 1, 3, found_[i].withChecksum ? tr("Есть") : QString());
}

void SearchBox::updateSaveButton() {
    saveButton_->setEnabled(!foundGrid_->isHidden() && !found_.isEmpty());
}

bool SearchBox::saveFoundModules(const QString& path) const {
    return writeWholeFile(path, foundModulesCsv(found_));
}

void SearchBox::saveFoundModulesAs() {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Сохранить список"), QStringLiteral("modules.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (!saveFoundModules(path)) showMessage(tr("Не удалось сохранить файл ") + path);
}

void SearchBox::openSelectedRow() {
    const int row = selectedRow_;
    const int speedIndex = speedIndexOfRateText(cell(row, 1));
    // The empty last row and the header row carry no rate: there is no module
    // to open, so the double-click leaves list and line as they are.
    if (speedIndex == 0) return;
    const QString address = cell(row, 0) + QStringLiteral("  "); // a short cell reads as non-digits
    const int value = (16 * hexDigitValue(address[0]) + hexDigitValue(address[1])) % 256;
    emit moduleChosen(static_cast<uint8_t>(value), speedIndex, cell(row, 2),
                      cell(row, 3).isEmpty() ? 0 : 1);
}
