#include "adc_page.h"

#include "module_selector.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TAdcPage::TAdcPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("adcPage"), QStringLiteral("QLEX-ADC")) {
    auto* module = new QGroupBox(QStringLiteral("Параметры модуля"), this);
    ModuleSelector::Options options;
    options.hint = QStringLiteral("Адрес");
    moduleSelector_ = new ModuleSelector(QStringLiteral("adcModule"), options, module);
    auto* column = new QVBoxLayout(module);
    column->addWidget(moduleSelector_);

    auto* page = new QGridLayout(this);
    page->addWidget(module, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);
}

void TAdcPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}
