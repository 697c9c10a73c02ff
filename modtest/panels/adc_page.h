// The "QLEX-ADC" page: one analog input module, chosen by the page's selector.
#pragma once

#include "page.h"

class ModuleSelector;

class TAdcPage : public TPage {
    Q_OBJECT
public:
    explicit TAdcPage(TFmain& fmain);

    ModuleSelector* moduleSelector() const { return moduleSelector_; }

    QString servedModuleName() const override { return QStringLiteral("QLEX-ADC"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;

private:
    ModuleSelector* moduleSelector_;
};
