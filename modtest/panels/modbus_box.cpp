#include "modbus_box.h"

TModbusBox::TModbusBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Спецфункции MODBUS"), parent), fmain_(fmain) {
    setObjectName(QStringLiteral("modbusBox"));
    setAutoFillBackground(true); // it lies over the mini terminal, in the same place
    (void)fmain_;
}
