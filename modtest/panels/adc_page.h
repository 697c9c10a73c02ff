// The "QLEX-ADC" page: one analog input module at AdcAddress.
#pragma once

#include "page.h"

class QLineEdit;
class TUpDown;

class TAdcPage : public TPage {
    Q_OBJECT
public:
    explicit TAdcPage(TFmain& fmain);

    QLineEdit* Edit36; // group "Параметры модуля"
    TUpDown* UpDown19;

    void UpDown19Click(); // its changing event does nothing

    QString FoundModuleName() const override { return QStringLiteral("QLEX-ADC"); }
    void SelectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
};
