#include "modbus_box.h"

TModbusBox::TModbusBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Спецфункции MODBUS"), parent), Fmain(fmain) {
    setObjectName(QStringLiteral("GroupBox36"));
    setAutoFillBackground(true); // it lies over the mini terminal, in the same place
    (void)Fmain;
}
