// The general-functions box of the Main page ("Функции общего назначения"):
// commands every module understands, sent to the module its selector names.
#pragma once

#include <QGroupBox>

class ModuleSelector;
class TFmain;

class TGeneralBox : public QGroupBox {
    Q_OBJECT
public:
    TGeneralBox(TFmain& fmain, QWidget* parent);

    ModuleSelector* moduleSelector() const { return moduleSelector_; }

private:
    TFmain& fmain_;
    ModuleSelector* moduleSelector_;
};
