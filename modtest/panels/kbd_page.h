// The "Тест KBD" page: the keyboard test of a panel or keypad module. Its tab
// is hidden until the page is opened from the panel page or the search.
#pragma once

#include "page.h"

class ModuleSelector;

class TKbdPage : public TPage {
    Q_OBJECT
public:
    explicit TKbdPage(TFmain& fmain);

    ModuleSelector* moduleSelector() const { return moduleSelector_; }

    // Hook: reads the module's name; arrives with the keyboard test.
    void readModuleType();

    bool hiddenAtStart() const override { return true; }
    QString servedModuleName() const override { return QStringLiteral("OPXKEYS"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { readModuleType(); }

private:
    ModuleSelector* moduleSelector_;
};
