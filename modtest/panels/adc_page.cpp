#include "adc_page.h"

#include "form_controls.h"
#include "shell.h"
#include "updown.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

TAdcPage::TAdcPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("TabSheet3"), QStringLiteral("QLEX-ADC")) {
    auto* module = new QGroupBox(QStringLiteral("Параметры модуля"), this);
    Edit36 = Named<QLineEdit>(QStringLiteral("Edit36"), QStringLiteral("01"), module);
    Edit36->setToolTip(QStringLiteral("Адрес"));
    Edit36->setFixedWidth(40);
    UpDown19 = new TUpDown(QStringLiteral("UpDown19"), 0, 255, 1, module);
    UpDown19->setToolTip(QStringLiteral("Адрес"));
    auto* row = new QHBoxLayout(module);
    row->addWidget(Edit36);
    row->addWidget(UpDown19);
    row->addStretch();

    auto* page = new QGridLayout(this);
    page->addWidget(module, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);

    connect(UpDown19, &TUpDown::Click, this, &TAdcPage::UpDown19Click);
}

void TAdcPage::UpDown19Click() {
    TakeAddress(UpDown19, Edit36, Fmain.AdcAddress);
}

void TAdcPage::SelectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    UpDown19->SetPosition(address);
    UpDown19Click();
    Fmain.AdcChecksum = checksum;
}
