#include "dac_page.h"

#include "form_controls.h"
#include "port_tables.h"
#include "shell.h"
#include "timeout_entry.h"
#include "updown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TDacPage::TDacPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("TabSheet5"), QStringLiteral("I-702x DAC")) {
    auto* line = new QGroupBox(QStringLiteral("Параметры коммуникации"), this);
    Edit40 = Named<QLineEdit>(QStringLiteral("Edit40"), line);
    UpDown22 = new TUpDown(QStringLiteral("UpDown22"), 1, 4, 1, line);
    Edit41 = Named<QLineEdit>(QStringLiteral("Edit41"), line);
    UpDown23 = new TUpDown(QStringLiteral("UpDown23"), 1, 9, 1, line);
    Edit45 = Named<QLineEdit>(QStringLiteral("Edit45"), QStringLiteral("50"), line);
    Edit42 = Named<QLineEdit>(QStringLiteral("Edit42"), QStringLiteral("00"), line);
    UpDown24 = new TUpDown(QStringLiteral("UpDown24"), 0, 255, 0, line);

    auto* grid = new QGridLayout(line);
    const char16_t* labels[] = {u"Порт:", u"Скорость:", u"Таймаут", u"Адрес:"};
    for (int row = 0; row < 4; ++row)
        grid->addWidget(new QLabel(QString::fromUtf16(labels[row]), line), row, 0);
    grid->addWidget(Edit40, 0, 1);
    grid->addWidget(UpDown22, 0, 2);
    grid->addWidget(Edit41, 1, 1);
    grid->addWidget(UpDown23, 1, 2);
    grid->addWidget(Edit45, 2, 1);
    grid->addWidget(Edit42, 3, 1);
    grid->addWidget(UpDown24, 3, 2);

    auto* page = new QGridLayout(this);
    page->addWidget(line, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);

    connect(UpDown22, &TUpDown::Click, this, &TDacPage::UpDown22Click);
    connect(UpDown23, &TUpDown::Click, this, &TDacPage::UpDown23Click);
    connect(UpDown24, &TUpDown::Click, this, &TDacPage::UpDown24Click);
    connect(Edit45, &QLineEdit::textChanged, this, &TDacPage::Edit45Change);
}

void TDacPage::UpDown22Click() {
    Fmain.DacPortNumber = UpDown22->Position();
    Edit40->setText(PortName(Fmain.DacPortNumber));
}

void TDacPage::UpDown23Click() {
    Fmain.DacPortBaud = BaudTable(UpDown23->Position());
    Edit41->setText(QString::number(Fmain.DacPortBaud));
}

void TDacPage::UpDown24Click() {
    TakeAddress(UpDown24, Edit42, Fmain.DacAddress);
}

// Only stored: the page applies it whenever it opens its own line.
void TDacPage::Edit45Change() {
    TakeTimeoutText(Edit45, Fmain.PortTimeoutI702x);
}

void TDacPage::Button39Click() {}

void TDacPage::SelectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) {
    UpDown23->SetPosition(speedIndex);
    UpDown23Click();
    UpDown24->SetPosition(address);
    UpDown24Click();
    Fmain.DacChecksum = checksum;
}
