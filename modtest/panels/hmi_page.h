// The "HMI-XXX" page: one operator panel, chosen by the page's module selector.
#pragma once

#include "page.h"

class ModuleSelector;
class QCheckBox;

class THmiPage : public TPage {
    Q_OBJECT
public:
    explicit THmiPage(TFmain& fmain);

    ModuleSelector* moduleSelector() const { return moduleSelector_; }

    // Hook: reads the panel's name, firmware and serial number; arrives with
    // the identity box.
    void readIdentity();

    QString servedModuleName() const override { return QStringLiteral("OPXDISP"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { readIdentity(); }

private:
    ModuleSelector* moduleSelector_;
    // "Контр. сумма" as the panel reports it (address/baud box).
    QCheckBox* reportedChecksumBox_;
};
