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
class AddressBaudChange;

class AddressChangeBox : public QGroupBox {
    Q_OBJECT
public:
    // The general module in `context` takes the checksum setting given to the module.
    AddressChangeBox(const PageContext& context, const ModuleTarget& module, QWidget* parent);
    ~AddressChangeBox() override;

    QWidget* applyButton() const;

private:
    void showNewAddress();

    ModuleCall call_;
    std::unique_ptr<Ui::AddressChangeBox> ui_;
    AddressBaudChange* change_;
};
