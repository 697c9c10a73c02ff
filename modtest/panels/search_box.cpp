#include "search_box.h"

#include "codec.h"
#include "connection.h"
#include "form_controls.h"
#include "gauge.h"
#include "message_box.h"
#include "module_selection.h"
#include "page_context.h"
#include "port_tables.h"
#include "text_format.h"
#include "whole_file.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kIdleCaption = QStringLiteral("Начать поиск");
constexpr int kAddressCount = 256;
} // namespace

TSearchBox::TSearchBox(const PageContext& context, QWidget* parent)
    : QGroupBox(QStringLiteral("Поиск модулей"), parent), connection_(context.connection),
      call_(context.connection, context.generalModule, context.reporter) {
    setObjectName(QStringLiteral("searchBox"));
    rateList_ = Named<QListWidget>(QStringLiteral("searchRateList"), this);
    rateList_->setFlow(QListView::TopToBottom);
    rateList_->setWrapping(true); // two columns
    for (int i = kBaudIndexMin; i <= kBaudIndexMax; ++i) {
        auto* item = new QListWidgetItem(QString::number(BaudTable(i)), rateList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    rateList_->setFixedHeight(5 * 18 + 6);
    startLabel_ = new TClickLabel(QStringLiteral("searchStartLabel"),
                                  QStringLiteral("Старт поиска модулей"), this);
    startLabel_->setToolTip(QStringLiteral("Нажмите , чтобы начать / остановить поиск"));
    progress_ = new TGauge(QStringLiteral("searchProgress"), Qt::yellow, this);
    foundGrid_ = Named<QTableWidget>(QStringLiteral("foundModulesGrid"), 2, 4, this);
    // Row 0 holds the headers and takes part in the row count.
    foundGrid_->horizontalHeader()->hide();
    foundGrid_->verticalHeader()->hide();
    foundGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    foundGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    foundGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    foundGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    foundGrid_->hide();
    saveButton_ = Named<QPushButton>(QStringLiteral("saveFoundModulesButton"),
                                     QStringLiteral("Сохранить список в CSV"), this);
    saveButton_->setEnabled(false);

    auto* column = new QVBoxLayout(this);
    column->addWidget(rateList_);
    column->addWidget(startLabel_);
    column->addWidget(progress_);
    column->addWidget(foundGrid_, 1);
    column->addWidget(saveButton_);

    connect(startLabel_, &TClickLabel::clicked, this, &TSearchBox::startOrStop);
    connect(foundGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row) { selectedRow_ = row; });
    connect(foundGrid_, &QTableWidget::cellDoubleClicked, this, &TSearchBox::openSelectedRow);
    connect(saveButton_, &QPushButton::clicked, this, &TSearchBox::saveFoundModulesAs);
}

QString TSearchBox::cell(int row, int column) const {
    const QTableWidgetItem* item = foundGrid_->item(row, column);
    return item ? item->text() : QString();
}

void TSearchBox::setCell(int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    if (row == 0) item->setFlags(Qt::ItemIsEnabled); // the header row is not selectable
    foundGrid_->setItem(row, column, item);
}

void TSearchBox::startOrStop() {
    if (!active_)
        scan();
    else
        stopClear();
}

void TSearchBox::stopClear() {
    active_ = false;
    foundGrid_->hide();
    updateSaveButton();
    progress_->setProgress(0);
    startLabel_->setText(kIdleCaption);
    connection_.endRun(this);
}

void TSearchBox::scan() {
    if (!connection_.beginRun(this, Connection::Run::OpensAndCloses))
        return; // another run holds the line
    const int generation = ++scanGeneration_;
    active_ = true;
    foundGrid_->show();
    const int widths[] = {35, 55, foundGrid_->width() - 25 - 120, 30};
    for (int c = 0; c < 4; ++c)
        foundGrid_->setColumnWidth(c, widths[c]);
    foundGrid_->clearContents();
    const char16_t* headers[] = {u"Адрес", u"Скорость", u"Модуль", u"CRC"};
    for (int c = 0; c < 4; ++c)
        setCell(0, c, QString::fromUtf16(headers[c]));
    foundGrid_->setRowCount(2);
    found_.clear();
    updateSaveButton();

    QList<int> rates; // 300 bit/s first
    for (int i = 0; i < rateList_->count(); ++i)
        if (rateList_->item(i)->checkState() == Qt::Checked) rates.append(BaudTable(i + 1));
    progress_->setProgress(0);
    progress_->setMaxValue(static_cast<int>(rates.size()) * kAddressCount);

    // The search opens the line at each rate itself; the line stays closed after it.
    if (!call_.settle(connection_.close())) {
        stopClear();
        return;
    }

    for (int address = 0; address < kAddressCount; ++address) {
        for (int rate : rates) {
            if (generation != scanGeneration_) return; // a newer scan owns the box now
            if (!active_) return stopClear();
            probeAddress(address, rate);
            if (generation != scanGeneration_) return;
            if (!active_) return stopClear();
        }
    }
    // Finished: the list, the full gauge and the last progress text stay; the
    // line is free again.
    connection_.endRun(this);
}

// One probe: open at the rate, ask the name without and with checksum, close.
// A failure to open or close ends the scan.
void TSearchBox::probeAddress(int address, int rate) {
    if (!call_.settle(connection_.openAt(rate))) {
        active_ = false;
        return;
    }
    startLabel_->setText(QStringLiteral("Адр:%1, Скор:%2").arg(HexText(address, 2)).arg(rate));

    // The buffer is not cleared between the two reads: the name shown is what
    // the last successful read wrote.
    char name[30] = {};
    bool found = false;
    bool withChecksum = false;
    for (uint8_t checksum : {0, 1}) {
        if (call_.sendOnLine(ReadModuleName, static_cast<uint8_t>(address), name, checksum) == 0) {
            found = true;
            withChecksum = checksum != 0;
        }
    }
    if (found) addFoundRow(address, rate, Cp1251::DecodeBuffer(name, sizeof name), withChecksum);

    if (!call_.settle(connection_.close())) {
        active_ = false;
        return;
    }
    progress_->addProgress(1);
    QCoreApplication::processEvents(); // a second click on the start text is handled here
}

void TSearchBox::addFoundRow(int address, int rate, const QString& name, bool withChecksum) {
    const int row = foundGrid_->rowCount() - 1;
    setCell(row, 0, HexText(address, 2));
    setCell(row, 1, QString::number(rate));
    setCell(row, 2, name);
    setCell(row, 3, withChecksum ? QStringLiteral("Есть") : QString());
    foundGrid_->setCurrentCell(row, 0);
    foundGrid_->setRowCount(row + 2);
    found_.append({address, rate, name, withChecksum});
    updateSaveButton();
}

void TSearchBox::updateSaveButton() {
    saveButton_->setEnabled(!foundGrid_->isHidden() && !found_.isEmpty());
}

bool TSearchBox::saveFoundModules(const QString& path) const {
    return WriteWholeFile(path, FoundModulesCsv(found_));
}

void TSearchBox::saveFoundModulesAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить список"),
                                     QStringLiteral("modules.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (!saveFoundModules(path)) ShowMessage(QStringLiteral("Не удалось сохранить файл ") + path);
}

void TSearchBox::openSelectedRow() {
    const int row = selectedRow_;
    const int speedIndex = SpeedIndexOfRateText(cell(row, 1));
    // The empty last row and the header row carry no rate: there is no module
    // to open, so the double-click leaves list and line as they are.
    if (speedIndex == 0) return;
    const QString address = cell(row, 0) + QStringLiteral("  "); // a short cell reads as non-digits
    const int value = (16 * HexDigitValue(address[0]) + HexDigitValue(address[1])) % 256;
    emit moduleChosen(static_cast<uint8_t>(value), speedIndex, cell(row, 2),
                      cell(row, 3).isEmpty() ? 0 : 1);
}
