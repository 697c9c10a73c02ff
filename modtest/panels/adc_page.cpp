// SPDX-License-Identifier: GPL-3.0-or-later
#include "adc_page.h"

#include "adc/address_change_box.h"
#include "adc/oscilloscope_box.h"
#include "adc/setpoint_box.h"
#include "controls/module_selector.h"
#include "retranslation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

// All three boxes get the same selector, so they all talk to the module it names.
AdcPage::AdcPage(const PageContext& context)
    : Page(context, QStringLiteral("adcPage"), QStringLiteral("QLEX-ADC")) {
    auto* module = new QGroupBox(this);
    retranslate(module, [module] { module->setTitle(tr("Параметры модуля")); });
    ModuleSelector::Options options;
    // The hint stays source text, marked in ModuleSelector's context, for the selector to
    // translate.
    options.hint = QString::fromUtf8(QT_TRANSLATE_NOOP("ModuleSelector", "Адрес"));
    moduleSelector_ = new ModuleSelector(QStringLiteral("adcModule"), options, module);
    auto* column = new QVBoxLayout(module);
    column->addWidget(moduleSelector_);

    oscilloscope_ = new OscilloscopeBox(context, *moduleSelector_, this);
    setpoints_ = new SetpointBox(context, *moduleSelector_, this);
    addressChange_ = new AddressChangeBox(context, *moduleSelector_, this);

    // The selector's box sits alone in row 0, and the other boxes span both columns. Column 1's
    // stretch keeps the selector's box at its natural width, while row 1 gives the oscilloscope
    // the spare height.
    auto* page = new QGridLayout(this);
    page->addWidget(module, 0, 0);
    page->addWidget(oscilloscope_, 1, 0, 1, 2);
    page->addWidget(setpoints_, 2, 0, 1, 2);
    page->addWidget(addressChange_, 3, 0, 1, 2);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);

    // These controls are registered with the page through addLineControl.
    addLineControl(oscilloscope_->startButton());
    for (QWidget* control : setpoints_->lineControls())
        addLineControl(control);
    addLineControl(addressChange_->applyButton());
}

// A found module's speed is ignored; only its address and checksum go to the selector.
void AdcPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}

void AdcPage::deactivated() {
    oscilloscope_->stop();
}

void AdcPage::closing() {
    oscilloscope_->stop();
}
