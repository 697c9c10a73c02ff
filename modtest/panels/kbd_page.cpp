#include "kbd_page.h"

#include "form_controls.h"
#include "shell.h"
#include "updown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TKbdPage::TKbdPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("TabSheet6"), QStringLiteral("Тест KBD")) {
    auto* module = new QGroupBox(QStringLiteral("Параметры модуля"), this);
    Edit49 = Named<QLineEdit>(QStringLiteral("Edit49"), QStringLiteral("01"), module);
    Edit49->setFixedWidth(40);
    UpDown28 = new TUpDown(QStringLiteral("UpDown28"), 0, 255, 1, module);
    CheckBox19 =
        Named<QCheckBox>(QStringLiteral("CheckBox19"), QStringLiteral("Контрольная сумма"), module);
    auto* grid = new QGridLayout(module);
    grid->addWidget(Edit49, 0, 0);
    grid->addWidget(UpDown28, 0, 1);
    grid->addWidget(CheckBox19, 1, 0, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* page = new QGridLayout(this);
    page->addWidget(module, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);

    connect(UpDown28, &TUpDown::Click, this, &TKbdPage::UpDown28Click);
    connect(CheckBox19, &QCheckBox::toggled, this, &TKbdPage::CheckBox19Click);
}

void TKbdPage::UpDown28Click() {
    TakeAddress(UpDown28, Edit49, Fmain.KbdTestAddress);
}

void TKbdPage::CheckBox19Click() {
    Fmain.KbdTestChecksum = CheckBox19->isChecked() ? 1 : 0;
}

void TKbdPage::Button45Click() {}

void TKbdPage::SelectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    UpDown28->SetPosition(address);
    UpDown28Click();
    CheckBox19->setChecked(checksum != 0);
    Fmain.KbdTestChecksum = checksum;
}
