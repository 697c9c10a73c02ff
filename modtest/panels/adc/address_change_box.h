// The address and speed change of the "QLEX-ADC" page ("Смена адреса и
// скорости модуля"): gives the module a new address, baud rate and checksum
// setting, which it takes on at its next restart.
#pragma once

#include <QGroupBox>
#include <memory>

namespace Ui {
class AddressChangeBox;
}
class ModuleSelector;
class QToolButton;
class TFmain;
class TUpDown;

class TAddressChangeBox : public QGroupBox {
    Q_OBJECT
public:
    TAddressChangeBox(TFmain& fmain, const ModuleSelector& module, QWidget* parent);
    ~TAddressChangeBox() override;

    QWidget* applyButton() const;

private:
    void showNewAddress();
    void showNewRate();
    void changeAddressAndRate();

    TFmain& fmain_;
    const ModuleSelector& module_;
    std::unique_ptr<Ui::AddressChangeBox> ui_;
    TUpDown* newAddressArrows_;
    TUpDown* newRateArrows_;
    QToolButton* successMark_;
};
