#include "address_change_box.h"

#include "arrow_slot.h"
#include "connection.h"
#include "form_controls.h"
#include "main_window.h"
#include "module_selector.h"
#include "port_tables.h"
#include "strict_int.h"
#include "text_format.h"
#include "ui_address_change_box.h"
#include "updown.h"

#include <QStatusBar>

TAddressChangeBox::TAddressChangeBox(TFmain& fmain, const ModuleSelector& module, QWidget* parent)
    : QGroupBox(parent), fmain_(fmain), module_(module),
      ui_(std::make_unique<Ui::AddressChangeBox>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("addressChangeBox"));
    newAddressArrows_ =
        PlaceArrows(ui_->newAddressArrowsSlot, QStringLiteral("adcNewAddressArrows"), 0, 255, 0);
    newRateArrows_ = PlaceArrows(ui_->newRateArrowsSlot, QStringLiteral("adcNewRateArrows"),
                                 kBaudIndexMin, kBaudIndexMax, kBaudIndexMin);
    successMark_ = NewSuccessMark(QStringLiteral("adcAddressChangeSuccessMark"), this);
    ui_->changeRow->addWidget(successMark_);
    ui_->changeRow->addStretch();

    connect(newAddressArrows_, &TUpDown::Click, this, &TAddressChangeBox::showNewAddress);
    connect(newRateArrows_, &TUpDown::Click, this, &TAddressChangeBox::showNewRate);
    connect(ui_->adcChangeAddressButton, &QPushButton::clicked, this,
            &TAddressChangeBox::changeAddressAndRate);
}

TAddressChangeBox::~TAddressChangeBox() = default;

QWidget* TAddressChangeBox::applyButton() const {
    return ui_->adcChangeAddressButton;
}

void TAddressChangeBox::showNewAddress() {
    ui_->adcNewAddressEdit->setText(HexText(newAddressArrows_->Position(), 2));
}

void TAddressChangeBox::showNewRate() {
    ui_->adcNewRateEdit->setText(QString::number(BaudTable(newRateArrows_->Position())));
}

// The rate is the one shown: until the rate arrows are first clicked there is
// none, and the conversion error says so.
void TAddressChangeBox::changeAddressAndRate() {
    const std::optional<int> baud = TakeInt(ui_->adcNewRateEdit->text());
    if (!baud) return;
    const uint8_t newChecksum = ui_->adcNewChecksumBox->isChecked() ? 1 : 0;
    int32_t result = -1;
    ADCChangeAddrBaud(fmain_.connection().handle(), module_.address(),
                      static_cast<uint8_t>(newAddressArrows_->Position()), *baud, newChecksum,
                      module_.checksum(), &result);
    if (result != 0) {
        fmain_.reportResult(result);
        successMark_->hide();
        return;
    }
    successMark_->show();
    fmain_.statusBar()->showMessage(QStringLiteral("Требуется перезапустить модуль!"));
    // The general functions (and with them the setpoints) talk to the module
    // with a checksum from now on; the page's own setting stays as it is.
    if (newChecksum != 0) fmain_.generalModule().setChecksum(1);
}
