#include "dio_page.h"

#include "module_selector.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TDioPage::TDioPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("dioPage"), QStringLiteral("QLEX-DIO")) {
    auto* module = new QGroupBox(QStringLiteral("Параметры модуля"), this);
    ModuleSelector::Options options;
    options.hint = QStringLiteral("Адрес");
    moduleSelector_ = new ModuleSelector(QStringLiteral("dioModule"), options, module);
    auto* column = new QVBoxLayout(module);
    column->addWidget(moduleSelector_);

    auto* page = new QGridLayout(this);
    page->addWidget(module, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);
}

void TDioPage::loadConfiguration() {}

void TDioPage::buildChannelRows(int /*channels*/) {}

void TDioPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}
