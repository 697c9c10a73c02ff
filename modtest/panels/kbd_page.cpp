#include "kbd_page.h"

#include "module_selector.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TKbdPage::TKbdPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("keyboardTestPage"), QStringLiteral("Тест KBD")) {
    auto* module = new QGroupBox(QStringLiteral("Параметры модуля"), this);
    ModuleSelector::Options options;
    options.checksumCaption = QStringLiteral("Контрольная сумма");
    moduleSelector_ = new ModuleSelector(QStringLiteral("keyboardTestModule"), options, module);
    auto* column = new QVBoxLayout(module);
    column->addWidget(moduleSelector_);

    auto* page = new QGridLayout(this);
    page->addWidget(module, 0, 0);
    page->setRowStretch(1, 1);
    page->setColumnStretch(1, 1);
}

void TKbdPage::readModuleType() {}

void TKbdPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}
