// The "HMI-XXX" page: one operator panel, chosen by HmiAddress/HmiChecksum.
#pragma once

#include "page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TUpDown;

class THmiPage : public TPage {
    Q_OBJECT
public:
    explicit THmiPage(TFmain& fmain);

    // Box "Инфо о модуле": the page's module address and checksum mode.
    QLabel* Label2;
    QLineEdit* Edit3; // typing into it changes nothing
    TUpDown* UpDown3;
    QCheckBox* CheckBox9;
    // "Контр. сумма" as the module reports it (address/baud box).
    QCheckBox* CheckBox10;

    void UpDown3Click(); // also the changing event
    void CheckBox9Click();
    // Hook: reads the module's name, firmware and serial number; arrives with
    // the identity box.
    void Button3Click();

    QString FoundModuleName() const override { return QStringLiteral("OPXDISP"); }
    void SelectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void ReadFoundModule() override { Button3Click(); }
};
