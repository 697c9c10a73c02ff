// The general-functions box of the Main page ("Функции общего назначения"):
// commands every module understands, against GeneralAddress/GeneralChecksum.
#pragma once

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class TFmain;
class TUpDown;

class TGeneralBox : public QGroupBox {
    Q_OBJECT
public:
    TGeneralBox(TFmain& fmain, QWidget* parent);

    QLineEdit* Edit37; // box "Выбор адреса"
    TUpDown* UpDown20;
    QCheckBox* CheckBox16;

    void UpDown20Click(); // also the changing event
    void CheckBox16Click();

private:
    TFmain& Fmain;
};
