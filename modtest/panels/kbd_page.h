// The "Тест KBD" page: the keyboard test of a panel or keypad module at
// KbdTestAddress. Its tab is hidden until it is opened.
#pragma once

#include "page.h"

class QCheckBox;
class QLineEdit;
class TUpDown;

class TKbdPage : public TPage {
    Q_OBJECT
public:
    explicit TKbdPage(TFmain& fmain);

    QLineEdit* Edit49; // group "Параметры модуля"
    TUpDown* UpDown28;
    QCheckBox* CheckBox19;

    void UpDown28Click();
    void CheckBox19Click();
    // Hook: reads the module's name; arrives with the keyboard test.
    void Button45Click();

    QString FoundModuleName() const override { return QStringLiteral("OPXKEYS"); }
    void SelectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void ReadFoundModule() override { Button45Click(); }
};
