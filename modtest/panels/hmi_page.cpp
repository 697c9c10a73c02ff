#include "hmi_page.h"

#include "form_controls.h"
#include "shell.h"
#include "updown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

THmiPage::THmiPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("TabSheet2"), QStringLiteral("HMI-XXX")) {
    auto* identity =
        Named<QGroupBox>(QStringLiteral("GroupBox3"), QStringLiteral("Инфо о модуле"), this);
    Label2 = Named<QLabel>(QStringLiteral("Label2"), QStringLiteral("Адрес"), identity);
    Edit3 = Named<QLineEdit>(QStringLiteral("Edit3"), identity);
    Edit3->setToolTip(QStringLiteral("Первоначальный выбор адреса модуля"));
    Edit3->setFixedWidth(40);
    UpDown3 = new TUpDown(QStringLiteral("UpDown3"), 0, 255, 0, identity);
    CheckBox9 =
        Named<QCheckBox>(QStringLiteral("CheckBox9"), QStringLiteral("Контр.сумма"), identity);
    auto* grid = new QGridLayout(identity);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(Edit3, 0, 1);
    grid->addWidget(UpDown3, 0, 2);
    grid->addWidget(CheckBox9, 1, 0, 1, 3);
    grid->setColumnStretch(3, 1);

    CheckBox10 =
        Named<QCheckBox>(QStringLiteral("CheckBox10"), QStringLiteral("Контр. сумма"), this);

    auto* page = new QGridLayout(this);
    page->addWidget(identity, 0, 0);
    page->addWidget(CheckBox10, 1, 0);
    page->setRowStretch(2, 1);
    page->setColumnStretch(1, 1);

    connect(UpDown3, &TUpDown::Changing, this, &THmiPage::UpDown3Click);
    connect(UpDown3, &TUpDown::Click, this, &THmiPage::UpDown3Click);
    connect(CheckBox9, &QCheckBox::toggled, this, &THmiPage::CheckBox9Click);
}

void THmiPage::UpDown3Click() {
    TakeAddress(UpDown3, Edit3, Fmain.HmiAddress);
}

void THmiPage::CheckBox9Click() {
    Fmain.HmiChecksum = CheckBox9->isChecked() ? 1 : 0;
}

void THmiPage::Button3Click() {}

void THmiPage::SelectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    UpDown3->SetPosition(address);
    UpDown3Click();
    CheckBox9->setChecked(checksum != 0);
    CheckBox10->setChecked(checksum != 0);
    Fmain.HmiChecksum = checksum;
}
