// SPDX-License-Identifier: GPL-3.0-or-later
// The MODBUS diagnostics box of the Main page ("Спецфункции MODBUS"), shown
// under MODBUS in the place of the mini terminal: runs the chosen serial-line
// diagnostic sub-function on the general functions' module and shows the
// answer in hexadecimal.
#pragma once

#include "module_call.h"

#include <QGroupBox>
#include <QList>
#include <memory>

namespace Ui {
class ModbusBox;
}
class QToolButton;
struct PageContext;

class ModbusBox : public QGroupBox {
    Q_OBJECT
public:
    // `target` is the module the diagnostics go to.
    ModbusBox(const PageContext& context, const ModuleTarget& target, QWidget* parent);
    ~ModbusBox() override;

    void runDiagnostic();
    // The controls that start an exchange on the main line.
    QList<QWidget*> lineControls() const;

private:
    ModuleCall call_;
    std::unique_ptr<Ui::ModbusBox> ui_;
};
