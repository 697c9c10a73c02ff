#include "search_box.h"

#include "codec.h"
#include "form_controls.h"
#include "gauge.h"
#include "general_box.h"
#include "main_page.h"
#include "page.h"
#include "port_panel.h"
#include "port_tables.h"
#include "shell.h"
#include "text_format.h"
#include "updown.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kStartCaption = QStringLiteral("Старт поиска модулей");
const QString kIdleCaption = QStringLiteral("Начать поиск");
constexpr int kAddressCount = 256;
} // namespace

TSearchBox::TSearchBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Поиск модулей"), parent), Fmain(fmain) {
    setObjectName(QStringLiteral("GroupBox2"));
    CheckListBox1 = Named<QListWidget>(QStringLiteral("CheckListBox1"), this);
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true); // two columns
    for (int i = kBaudIndexMin; i <= kBaudIndexMax; ++i) {
        auto* item = new QListWidgetItem(QString::number(BaudTable(i)), CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    CheckListBox1->setFixedHeight(5 * 18 + 6);
    Label30 = new TClickLabel(QStringLiteral("Label30"), kStartCaption, this);
    Label30->setToolTip(QStringLiteral("Нажмите , чтобы начать / остановить поиск"));
    CGauge5 = new TGauge(QStringLiteral("CGauge5"), Qt::yellow, this);
    StringGrid1 = Named<QTableWidget>(QStringLiteral("StringGrid1"), 2, 4, this);
    // Row 0 is the grid's fixed row and holds the headers, as the rows are counted.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->hide();

    auto* column = new QVBoxLayout(this);
    column->addWidget(CheckListBox1);
    column->addWidget(Label30);
    column->addWidget(CGauge5);
    column->addWidget(StringGrid1, 1);

    connect(Label30, &TClickLabel::Clicked, this, &TSearchBox::Label30Click);
    connect(StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row) { StringGrid1SelectCell(row); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TSearchBox::StringGrid1DblClick);
}

QString TSearchBox::Cell(int row, int column) const {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return item ? item->text() : QString();
}

void TSearchBox::SetCell(int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    if (row == 0) item->setFlags(Qt::ItemIsEnabled); // the fixed row is not selectable
    StringGrid1->setItem(row, column, item);
}

void TSearchBox::Label30Click() {
    if (SearchActive == 0)
        Scan();
    else
        StopClear();
}

void TSearchBox::StopClear() {
    SearchActive = 0;
    StringGrid1->hide();
    CGauge5->SetProgress(0);
    Label30->setText(kIdleCaption);
}

void TSearchBox::Scan() {
    const int generation = ++scanGeneration_;
    SearchActive = 1;
    StringGrid1->show();
    const int widths[] = {35, 55, StringGrid1->width() - 25 - 120, 30};
    for (int c = 0; c < 4; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    StringGrid1->clearContents();
    const char16_t* headers[] = {u"Адрес", u"Скорость", u"Модуль", u"CRC"};
    for (int c = 0; c < 4; ++c)
        SetCell(0, c, QString::fromUtf16(headers[c]));
    StringGrid1->setRowCount(2);

    QList<int> rates; // 300 bit/s first
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) rates.append(BaudTable(i + 1));
    CGauge5->SetProgress(0);
    CGauge5->SetMaxValue(static_cast<int>(rates.size()) * kAddressCount);

    if (Fmain.PortHandle != 0) {
        int32_t result = -1;
        ClosePort(Fmain.PortHandle, &result);
        if (result != 0) {
            Fmain.ReportResult(result);
            StopClear();
            return;
        }
        Fmain.PortHandle = 0;
        Fmain.MainPage->PortPanel->ShowPortState();
    }

    for (int address = 0; address < kAddressCount; ++address) {
        for (int rate : rates) {
            if (generation != scanGeneration_) return; // a newer scan owns the box now
            if (SearchActive == 0) return StopClear();
            ProbeAddress(address, rate);
            if (generation != scanGeneration_) return;
            if (SearchActive == 0) return StopClear();
        }
    }
    // Finished: the list, the full gauge and the last progress text stay.
}

// One probe: open at the rate, ask the name without and with checksum, close.
// A failure to open or close ends the scan (SearchActive cleared).
void TSearchBox::ProbeAddress(int address, int rate) {
    int32_t result = -1;
    Fmain.PortHandle = Fmain.OpenMainPort(rate, &result);
    if (result != 0) {
        Fmain.ReportResult(result);
        Fmain.PortHandle = 0;
        SearchActive = 0;
        return;
    }
    Label30->setText(QStringLiteral("Адр:%1, Скор:%2").arg(HexText(address, 2)).arg(rate));

    // The buffer is not cleared between the two reads: the name shown is what
    // the last successful read wrote.
    char name[30] = {};
    bool found = false;
    bool withChecksum = false;
    for (uint8_t checksum : {0, 1}) {
        result = -1;
        ReadModuleName(Fmain.PortHandle, static_cast<uint8_t>(address), name, checksum, &result);
        if (result == 0) {
            found = true;
            withChecksum = checksum != 0;
        }
    }
    if (found) AddFoundRow(address, rate, Cp1251::DecodeBuffer(name, sizeof name), withChecksum);

    result = -1;
    ClosePort(Fmain.PortHandle, &result);
    if (result != 0) {
        Fmain.ReportResult(result);
        SearchActive = 0;
        return;
    }
    Fmain.PortHandle = 0;
    CGauge5->AddProgress(1);
    QCoreApplication::processEvents(); // a second click on Label30 is handled here
}

void TSearchBox::AddFoundRow(int address, int rate, const QString& name, bool withChecksum) {
    const int row = StringGrid1->rowCount() - 1;
    SetCell(row, 0, HexText(address, 2));
    SetCell(row, 1, QString::number(rate));
    SetCell(row, 2, name);
    SetCell(row, 3, withChecksum ? QStringLiteral("Есть") : QString());
    StringGrid1->setCurrentCell(row, 0);
    StringGrid1->setRowCount(row + 2);
}

void TSearchBox::StringGrid1SelectCell(int row) {
    SelectedRow = row;
}

void TSearchBox::StringGrid1DblClick() {
    const int row = SelectedRow;
    const int speedIndex = SpeedIndexOfRateText(Cell(row, 1));
    // The empty last row and the header row carry no rate: there is no module
    // to open, so the double-click leaves list and port as they are.
    if (speedIndex == 0) return;
    const QString address = Cell(row, 0) + QStringLiteral("  "); // a short cell reads as non-digits
    const int value = (16 * HexDigitValue(address[0]) + HexDigitValue(address[1])) % 256;
    OpenFoundModule(static_cast<uint8_t>(value), speedIndex, Cell(row, 2),
                    Cell(row, 3).isEmpty() ? 0 : 1);
}

void TSearchBox::OpenFoundModule(uint8_t address, int speedIndex, const QString& name,
                                 uint8_t checksum) {
    StopClear();
    int32_t result = -1;
    if (Fmain.PortHandle != 0) {
        ClosePort(Fmain.PortHandle, &result); // not reported: the port is reopened at once
        Fmain.PortHandle = 0;
    }
    TPortPanel& port = *Fmain.MainPage->PortPanel;
    result = -1;
    Fmain.PortHandle = Fmain.OpenMainPort(BaudTable(speedIndex), &result);
    if (result != 0) {
        Fmain.ReportResult(result);
        Fmain.PortHandle = 0;
        port.ShowPortState();
        return;
    }
    port.ShowPortState();

    TGeneralBox& general = *Fmain.MainPage->GeneralBox;
    general.UpDown20->SetPosition(address);
    general.UpDown20Click();
    port.UpDown2->SetPosition(speedIndex);
    Fmain.PortBaud = BaudTable(speedIndex);
    port.Edit2->setText(QString::number(Fmain.PortBaud));

    for (TPage* page : Fmain.Pages()) {
        if (page->FoundModuleName().isEmpty() || page->FoundModuleName() != name) continue;
        page->SelectFoundModule(address, speedIndex, checksum);
        // A hidden tab (the keyboard test) is shown with its page, as its own opener does.
        Fmain.ActivatePage(page);
        page->ReadFoundModule();
        break;
    }
    general.CheckBox16->setChecked(checksum != 0);
}
