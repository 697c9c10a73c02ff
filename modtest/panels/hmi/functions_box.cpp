// SPDX-License-Identifier: GPL-3.0-or-later
#include "functions_box.h"

#include "controls/form_controls.h"
#include "controls/module_selector.h"
#include "controls/updown.h"
#include "line/module_selection.h"
#include "panels/address_baud_change.h"
#include "panels/module_call.h"
#include "panels/page_context.h"
#include "panels/page_navigator.h"
#include "retranslation.h"
#include "settings/port_tables.h"
#include "settings/strict_int.h"
#include "text_format.h"
#include "ui_functions_box.h"

namespace {
// HMIReadKbd delivers at most 15 codes; one more byte of room.
constexpr int kKeyBufferSize = MODPROTO_KEYS_MAX + 1;
} // namespace

HmiFunctionsBox::HmiFunctionsBox(const PageContext& context, const ModuleCall& link,
                                 QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::FunctionsBox>()), context_(context), link_(link) {
    setObjectName(QStringLiteral("hmiFunctionsBox"));
    ui_->setupUi(this);
    retranslate(this, [this] { ui_->retranslateUi(this); });
    ModuleSelector::Options options;
    // The new-address selector starts at 0 and carries its own hint text.
    options.initialAddress = 0;
    options.hint = QString::fromUtf8(QT_TRANSLATE_NOOP("ModuleSelector", "Новый адрес модуля"));
    ui_->hmiNewAddressSelector->setOptions(options);
    // The arrows step through the baud table's indices, from kBaudIndexMin to kBaudIndexMax.
    ui_->hmiNewBaudArrows->setRange(kBaudIndexMin, kBaudIndexMax);
    // The panel answers -2: it takes the new settings at its next restart; the
    // page keeps talking to the present address until the user selects the new one.
    addressChange_ = new AddressBaudChange(
        link_, context.generalModule, HMIChangeAddrBaud,
        {ui_->hmiNewBaudArrows, ui_->hmiNewBaudEdit, ui_->hmiNewChecksumBox,
         ui_->hmiChangeAddressMark},
        [this] { return ui_->hmiNewAddressSelector->address(); }, QString(), this);
    addressChange_->showBaud();
    // It shows what the panel reported; clicking it changes nothing.
    ui_->reportedChecksumBox->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(ui_->hmiChangeAddressButton, &QPushButton::clicked, addressChange_,
            &AddressBaudChange::apply);
    connect(ui_->hmiReadConfigButton, &QPushButton::clicked, this,
            &HmiFunctionsBox::readConfiguration);
    connect(ui_->readSampleButton, &QPushButton::clicked, this,
            &HmiFunctionsBox::readSynchronizedSample);
    connect(ui_->hmiBeepButton, &QPushButton::clicked, this, &HmiFunctionsBox::beep);
    connect(ui_->hmiBuzzerResetButton, &QPushButton::clicked, this, &HmiFunctionsBox::resetBuzzer);
    connect(ui_->hmiKeyBeepBox, &QCheckBox::clicked, this, &HmiFunctionsBox::setKeyBeep);
    connect(ui_->hmiExtendedKeyBufferBox, &QCheckBox::clicked, this,
            &HmiFunctionsBox::setExtendedKeyBuffer);
    connect(ui_->userLedBox, &QCheckBox::clicked, this, &HmiFunctionsBox::setUserLed);
    connect(ui_->hmiKeyboardTestButton, &QPushButton::clicked, this,
            &HmiFunctionsBox::openKeyboardTest);
}

HmiFunctionsBox::~HmiFunctionsBox() = default;

QCheckBox* HmiFunctionsBox::reportedChecksumBox() const {
    return ui_->reportedChecksumBox;
}

void HmiFunctionsBox::readConfiguration() {
    uint8_t address = 0;
    int32_t baud = 0;
    uint8_t checksum = 0; // MODBUS leaves it as it is: unticked
    // settle() returning false leaves the reported address, baud and checksum showing their
    // previous values.
    if (!link_.settle(link_.send(HMIReadConfig, &address, &baud, &checksum),
                      ui_->hmiReadConfigMark))
        return;
    // The address is shown as two hex digits, and the checksum box is ticked for any nonzero
    // value.
    ui_->hmiReportedAddressEdit->setText(hexText(address, 2));
    ui_->hmiReportedBaudEdit->setText(QString::number(baud));
    ui_->reportedChecksumBox->setChecked(checksum != 0);
}

// The sampling itself is triggered from the general functions (a broadcast).
void HmiFunctionsBox::readSynchronizedSample() {
    uint8_t bits = 0;
    uint8_t isNew = 0;
    if (!link_.settle(link_.send(HMIReadSynchroniseSample, &bits, &isNew), ui_->sampleMark)) return;
    // Only the sample bits are shown, as two hex digits.
    ui_->sampleEdit->setText(hexText(bits, 2));
}

void HmiFunctionsBox::beep() {
    ui_->hmiBuzzerMark->hide();
    const QString text = ui_->hmiBuzzerFrequencyEdit->text();
    // An empty or non-numeric frequency sends nothing and leaves the mark hidden.
    if (text.isEmpty()) return;
    const std::optional<int> frequency = takeInt(text);
    if (!frequency) return;
    link_.settle(link_.send(HMIBeep, static_cast<int32_t>(*frequency)), ui_->hmiBuzzerMark);
}

// Reading the keys empties the panel's key buffer; then silence.
void HmiFunctionsBox::resetBuzzer() {
    // The key read's count and result are not looked at. Only the silencing beep's result reaches
    // the buzzer mark.
    uint8_t codes[kKeyBufferSize] = {};
    uint8_t count = 0;
    link_.send(HMIReadKbd, codes, &count, static_cast<uint8_t>(0));
    link_.settle(link_.send(HMIBeep, static_cast<int32_t>(0)), ui_->hmiBuzzerMark);
}

void HmiFunctionsBox::setKeyBeep(bool on) {
    // The key-beep result shares the buzzer mark with beep() and resetBuzzer().
    link_.settle(link_.send(HMIKbdBeep, static_cast<uint8_t>(on)), ui_->hmiBuzzerMark);
}

void HmiFunctionsBox::setExtendedKeyBuffer(bool on) {
    // This setting and the user LED have no mark of their own; settle() is given the result alone.
    link_.settle(link_.send(HMISetKBBufSize, static_cast<uint8_t>(on)));
}

void HmiFunctionsBox::setUserLed(bool on) {
    link_.settle(link_.send(HMISetUserLed, static_cast<uint8_t>(on)));
}

// The keyboard test's tab, for the panel selected on this page.
void HmiFunctionsBox::openKeyboardTest() {
    // The tab gets this page's address and checksum, so it talks to the same panel as the rest of
    // the page.
    context_.navigator.openKeyboardTest(link_.address(), link_.checksum());
}
