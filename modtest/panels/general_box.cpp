#include "general_box.h"

#include "form_controls.h"
#include "shell.h"
#include "text_format.h"
#include "updown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

TGeneralBox::TGeneralBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Функции общего назначения"), parent), Fmain(fmain) {
    setObjectName(QStringLiteral("GroupBox18"));
    auto* addressBox =
        Named<QGroupBox>(QStringLiteral("GroupBox27"), QStringLiteral("Выбор адреса"), this);
    Edit37 = Named<QLineEdit>(QStringLiteral("Edit37"), QStringLiteral("01"), addressBox);
    Edit37->setFixedWidth(40);
    UpDown20 = new TUpDown(QStringLiteral("UpDown20"), 0, 255, 1, addressBox);
    auto* addressRow = new QHBoxLayout(addressBox);
    addressRow->addWidget(Edit37);
    addressRow->addWidget(UpDown20);
    addressRow->addStretch();
    CheckBox16 = Named<QCheckBox>(QStringLiteral("CheckBox16"),
                                  QStringLiteral("С включенной контрольной суммой"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(addressBox, 0, 0);
    grid->addWidget(CheckBox16, 1, 0);
    grid->setRowStretch(2, 1);

    connect(UpDown20, &TUpDown::Changing, this, &TGeneralBox::UpDown20Click);
    connect(UpDown20, &TUpDown::Click, this, &TGeneralBox::UpDown20Click);
    connect(CheckBox16, &QCheckBox::toggled, this, &TGeneralBox::CheckBox16Click);
}

void TGeneralBox::UpDown20Click() {
    Fmain.GeneralAddress = static_cast<uint8_t>(UpDown20->Position());
    Edit37->setText(HexText(Fmain.GeneralAddress, 2));
}

void TGeneralBox::CheckBox16Click() {
    Fmain.GeneralChecksum = CheckBox16->isChecked() ? 1 : 0;
}
