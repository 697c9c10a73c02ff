#include "hmi_page.h"

#include "form_controls.h"
#include "module_selector.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

THmiPage::THmiPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("hmiPage"), QStringLiteral("HMI-XXX")) {
    auto* identity =
        Named<QGroupBox>(QStringLiteral("identityBox"), QStringLiteral("Инфо о модуле"), this);
    ModuleSelector::Options options;
    // The arrows start at 0 while the panel's first address is 01, the
    // general functions' first address.
    options.initialArrowPosition = 0;
    options.checksumCaption = QStringLiteral("Контр.сумма");
    options.hint = QStringLiteral("Первоначальный выбор адреса модуля");
    moduleSelector_ = new ModuleSelector(QStringLiteral("hmiModule"), options, identity);
    auto* grid = new QGridLayout(identity);
    grid->addWidget(new QLabel(QStringLiteral("Адрес"), identity), 0, 0);
    grid->addWidget(moduleSelector_, 0, 1);
    grid->setColumnStretch(2, 1);

    reportedChecksumBox_ = Named<QCheckBox>(QStringLiteral("reportedChecksumBox"),
                                            QStringLiteral("Контр. сумма"), this);

    auto* page = new QGridLayout(this);
    page->addWidget(identity, 0, 0);
    page->addWidget(reportedChecksumBox_, 1, 0);
    page->setRowStretch(2, 1);
    page->setColumnStretch(1, 1);
}

void THmiPage::readIdentity() {}

void THmiPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
    reportedChecksumBox_->setChecked(checksum != 0);
}
