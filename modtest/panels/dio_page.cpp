#include "dio_page.h"

#include "form_controls.h"
#include "shell.h"
#include "updown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

TDioPage::TDioPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("TabSheet4"), QStringLiteral("QLEX-DIO")) {
    auto* module = new QGroupBox(QStringLiteral("Параметры модуля"), this);
    Edit30 = Named<QLineEdit>(QStringLiteral("Edit30"), QStringLiteral("01"), module);
    Edit30->setFixedWidth(40);
    UpDown27 = new TUpDown(QStringLiteral("UpDown27"), 0, 255, 1, module);
    UpDown27->setToolTip(QStringLiteral("Адрес"));
    auto* row = new QHBoxLayout(module);
    row->addWidget(Edit30);
    row->addWidget(UpDown27);
    row->addStretch();

    auto* page = new QGridLayout(this);
    page->addWidget(module, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);

    connect(UpDown27, &TUpDown::Click, this, &TDioPage::UpDown27Click);
}

void TDioPage::UpDown27Click() {
    TakeAddress(UpDown27, Edit30, Fmain.DioAddress);
}

void TDioPage::BitBtn4Click() {}

void TDioPage::BuildChannelRows(int /*channels*/) {}

void TDioPage::SelectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    UpDown27->SetPosition(address);
    UpDown27Click();
    Fmain.DioChecksum = checksum;
}
