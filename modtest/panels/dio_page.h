// The "QLEX-DIO" page: one discrete I/O module, chosen by the page's selector.
#pragma once

#include "page.h"

class ModuleSelector;

class TDioPage : public TPage {
    Q_OBJECT
public:
    explicit TDioPage(TFmain& fmain);

    ModuleSelector* moduleSelector() const { return moduleSelector_; }

    // Hook: loads the module's input/output configuration ("Загр.конф."); arrives
    // with the channel rows.
    void loadConfiguration();
    // Hook: builds the indicator rows for `channels` points; arrives with the
    // channel rows.
    void buildChannelRows(int channels);

    void startUp() override { buildChannelRows(27); }
    // The page reads the configuration whenever the user makes it active.
    void activated() override { loadConfiguration(); }
    QString servedModuleName() const override { return QStringLiteral("QLEX-DIO"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { loadConfiguration(); }

private:
    ModuleSelector* moduleSelector_;
};
