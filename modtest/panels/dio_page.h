// The "QLEX-DIO" page: one discrete I/O module at DioAddress.
#pragma once

#include "page.h"

class QLineEdit;
class TUpDown;

class TDioPage : public TPage {
    Q_OBJECT
public:
    explicit TDioPage(TFmain& fmain);

    QLineEdit* Edit30; // group "Параметры модуля"
    TUpDown* UpDown27;

    void UpDown27Click();
    // Hook: loads the module's input/output configuration ("Загр.конф."); arrives
    // with the channel rows.
    void BitBtn4Click();
    // Hook: builds the indicator rows for `channels` points at start-up; arrives
    // with the channel rows.
    void BuildChannelRows(int channels);

    // The page reads the configuration whenever the user makes it active.
    void PageActivated() override { BitBtn4Click(); }
    QString FoundModuleName() const override { return QStringLiteral("QLEX-DIO"); }
    void SelectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void ReadFoundModule() override { BitBtn4Click(); }
};
