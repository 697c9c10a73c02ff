// SPDX-License-Identifier: GPL-3.0-or-later
// The address and speed change of the "QLEX-ADC" page ("Смена адреса и
// скорости модуля"): gives the module a new address, baud rate and checksum
// setting, which it takes on at its next restart.
#pragma once

#include "panels/module_call.h"

#include <QGroupBox>
#include <memory>

namespace Ui {
class AddressChangeBox;
}
class QToolButton;
struct PageContext;
class TAddressBaudChange;

class TAddressChangeBox : public QGroupBox {
    Q_OBJECT
public:
    // The general module in `context` takes the checksum setting given to the module.
    TAddressChangeBox(const PageContext& context, const ModuleTarget& module, QWidget* parent);
    ~TAddressChangeBox() override;

    QWidget* applyButton() const;

private:
    void showNewAddress();

    TModuleCall call_;
    std::unique_ptr<Ui::AddressChangeBox> ui_;
    TAddressBaudChange* change_;
};
