// The "I-702x DAC" page: an I-702x output module on its own line (port, speed,
// time-out), at DacAddress.
#pragma once

#include "page.h"

class QLineEdit;
class TUpDown;

class TDacPage : public TPage {
    Q_OBJECT
public:
    explicit TDacPage(TFmain& fmain);

    // Group "Параметры коммуникации".
    QLineEdit* Edit40; // port name
    TUpDown* UpDown22;
    QLineEdit* Edit41; // rate
    TUpDown* UpDown23;
    QLineEdit* Edit45; // time-out, ms
    QLineEdit* Edit42; // address
    TUpDown* UpDown24;

    void UpDown22Click();
    void UpDown23Click();
    void UpDown24Click();
    void Edit45Change();
    // Hook: reads the module's name over the I-702x line; arrives with the
    // page's output functions.
    void Button39Click();

    QString FoundModuleName() const override { return QStringLiteral("7024"); }
    void SelectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void ReadFoundModule() override { Button39Click(); }
};
