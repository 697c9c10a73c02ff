// The MODBUS diagnostics box of the Main page ("Спецфункции MODBUS"), shown
// under MODBUS in the place of the mini terminal. Its diagnostics arrive with
// the box's own functions.
#pragma once

#include <QGroupBox>

class TFmain;

class TModbusBox : public QGroupBox {
    Q_OBJECT
public:
    TModbusBox(TFmain& fmain, QWidget* parent);

private:
    TFmain& fmain_;
};
