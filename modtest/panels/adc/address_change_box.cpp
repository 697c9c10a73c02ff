// SPDX-License-Identifier: GPL-3.0-or-later
#include "address_change_box.h"

#include "controls/form_controls.h"
#include "controls/updown.h"
#include "line/connection.h"
#include "line/module_selection.h"
#include "panels/address_baud_change.h"
#include "panels/page_context.h"
#include "retranslation.h"
#include "settings/port_tables.h"
#include "settings/strict_int.h"
#include "text_format.h"
#include "ui_address_change_box.h"

AddressChangeBox::AddressChangeBox(const PageContext& context, const ModuleTarget& module,
                                   QWidget* parent)
    : QGroupBox(parent), call_(context.connection, module, context.reporter),
      ui_(std::make_unique<Ui::AddressChangeBox>()) {
    ui_->setupUi(this);
    retranslate(this, [this] { ui_->retranslateUi(this); });
    setObjectName(QStringLiteral("addressChangeBox"));
    // The arrows cover every byte value, so the cast to uint8_t in the address lambda never wraps.
    ui_->adcNewAddressArrows->setRange(0, 255);
    // The rate arrows step through baud table indexes, not baud rates.
    ui_->adcNewRateArrows->setRange(kBaudIndexMin, kBaudIndexMax);
    // The module answers 0 and takes the change at its next restart: the page
    // says so. Until the rate arrows are first clicked there is no rate, and
    // the conversion error says so.
    change_ = new AddressBaudChange(
        call_, context.generalModule, ADCChangeAddrBaud,
        {ui_->adcNewRateArrows, ui_->adcNewRateEdit, ui_->adcNewChecksumBox,
         ui_->adcAddressChangeSuccessMark},
        [this] { return static_cast<uint8_t>(ui_->adcNewAddressArrows->position()); },
        QString::fromUtf8(
            QT_TRANSLATE_NOOP("AddressBaudChange", "Требуется перезапустить модуль!")),
        this);

    // Stepping only refreshes the hex edit; apply takes the address from the arrows' position, not
    // from the edit's text.
    connect(ui_->adcNewAddressArrows, &UpDown::stepped, this, &AddressChangeBox::showNewAddress);
    connect(ui_->adcChangeAddressButton, &QPushButton::clicked, change_, &AddressBaudChange::apply);
}

// Defaulted here because Ui::AddressChangeBox is only forward-declared in the header, and the
// unique_ptr needs its complete type to delete it.
AddressChangeBox::~AddressChangeBox() = default;

QWidget* AddressChangeBox::applyButton() const {
    return ui_->adcChangeAddressButton;
}

void AddressChangeBox::showNewAddress() {
    // Shown as two hexadecimal digits, so 10 shows as two digits, not one.
    ui_->adcNewAddressEdit->setText(hexText(ui_->adcNewAddressArrows->position(), 2));
}
