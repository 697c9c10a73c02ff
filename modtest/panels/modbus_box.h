// The MODBUS diagnostics box of the Main page ("Спецфункции MODBUS"), shown
// under MODBUS in the place of the mini terminal: runs the chosen serial-line
// diagnostic sub-function on the general functions' module and shows the
// answer in hexadecimal.
#pragma once

#include <QGroupBox>
#include <QList>
#include <memory>

namespace Ui {
class ModbusBox;
}
class ModuleSelector;
class QToolButton;
class TFmain;

class TModbusBox : public QGroupBox {
    Q_OBJECT
public:
    // `target` is the module the diagnostics go to.
    TModbusBox(TFmain& fmain, const ModuleSelector& target, QWidget* parent);
    ~TModbusBox() override;

    void runDiagnostic();
    // The controls that start an exchange on the main line.
    QList<QWidget*> lineControls() const;

private:
    TFmain& fmain_;
    const ModuleSelector& target_;
    std::unique_ptr<Ui::ModbusBox> ui_;
    QToolButton* resultMark_;
};
